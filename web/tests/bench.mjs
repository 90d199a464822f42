// SPDX-License-Identifier: GPL-3.0-or-later
// The page's figures, printed, not judged: its weight gzipped and its styles' files, the first
// names after opening it cold, a style's first names on a page opened cold, 99,999 English names
// after Create, the main thread's longest task during a run of 5,000,000 names, and how long Stop
// takes to end such a run.
//   bash tools/web.sh bench [--repeats N]
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { kPage, openPage, setOptions, startBrowser } from './support.mjs';

const repeats = Number(process.argv[process.argv.indexOf('--repeats') + 1]) || 3;

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

const ms = (value) => `${value.toFixed(0)} ms`;

// In the page: when Create and Stop are clicked, and the frame after a run's names are listed.
function watchPage() {
    window.marks = { longTasks: [] };
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries())
            window.marks.longTasks.push({ start: entry.startTime, duration: entry.duration });
    }).observe({ type: 'longtask', buffered: true });
    addEventListener('DOMContentLoaded', () => {
        for (const id of ['create', 'stop'])
            document.getElementById(id).addEventListener('click', () => { window.marks[id] = performance.now(); }, true);
        const status = document.getElementById('status');
        new MutationObserver(() => {
            if (status.textContent !== '')
                requestAnimationFrame(() => { window.marks.shown = performance.now(); });
        }).observe(status, { childList: true, characterData: true, subtree: true });
    });
}

function createOnReady() {
    new MutationObserver((changes, observer) => {
        if (document.body?.classList.contains('ready')) {
            observer.disconnect();
            document.getElementById('create').click();
        }
    }).observe(document, { attributes: true, subtree: true, attributeFilter: ['class'] });
}

async function run(page, options) {
    await setOptions(page, options);
    await page.evaluate(() => { window.marks.shown = undefined; });
    await page.click('#create');
    await page.waitForFunction(() => window.marks.shown !== undefined, { timeout: 120_000 });
    return page.evaluate(() => ({ ...window.marks }));
}

// The first load is every file of the page but the styles' files, which are fetched, gzipped
// already, when a style is first chosen; the page starts with letters at random.
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;
const weight = readdirSync(kPage, { withFileTypes: true }).filter((entry) => entry.isFile())
    .reduce((sum, entry) => sum + gzipSync(readFileSync(join(kPage, entry.name)), { level: 9 }).length, 0);
console.log(`page weight: ${kb(weight)} gzipped, every file of the page but the styles' files`);
const styleFiles = readdirSync(join(kPage, 'styles')).map((file) => [file, statSync(join(kPage, 'styles', file)).size]);
console.log(`styles' files, gzipped: ${styleFiles.map(([file, size]) => `${file} ${kb(size)}`).join(', ')}; `
    + `${kb(styleFiles.reduce((sum, [, size]) => sum + size, 0))} together`);

const firsts = [];
for (let i = 0; i < repeats; ++i) {
    const context = await startBrowser(); // a new profile: nothing cached
    // Create is clicked the moment the page is ready, as a person quicker than the driver would.
    const page = await openPage(context, { beforeLoad: `(${watchPage})(); (${createOnReady})()` });
    await page.waitForFunction(() => window.marks.shown !== undefined);
    firsts.push(await page.evaluate(() => window.marks.shown));
    if (i === 0) {
        const steps = await page.evaluate(() => [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource'),
            ...performance.getEntriesByType('mark')].map((entry) => `${entry.name.split('/').pop()} ${(entry.responseEnd ?? entry.startTime).toFixed(0)}`));
        console.log(`  cold start, in ms from navigation: ${steps.join(', ')}`);
    }
    await context.close();
}
console.log(`first names after opening the page cold: ${ms(median(firsts))} (median of ${repeats}: ${firsts.map(ms).join(', ')})`);

// A style's first names on a page opened cold: from choosing it, which fetches its file, to its
// names shown, the driver's clicks included. The last style of the engine's list, whichever it is.
const styleFirsts = [];
let lastStyle;
for (let i = 0; i < repeats; ++i) {
    const context = await startBrowser();
    const page = await openPage(context, { beforeLoad: watchPage });
    lastStyle = await page.$$eval('input[data-style]', (radios) => radios.at(-1).dataset.style);
    const chosen = await page.evaluate(() => performance.now());
    const marks = await run(page, { model: 'ADAM', style: lastStyle, count: 9 });
    styleFirsts.push(marks.shown - chosen);
    await context.close();
}
console.log(`first ${lastStyle} names on a page opened cold, from choosing the style: ${ms(median(styleFirsts))} `
    + `(median of ${repeats}: ${styleFirsts.map(ms).join(', ')})`);

const context = await startBrowser();
const page = await openPage(context, { beforeLoad: watchPage });
const englishes = [];
for (let i = 0; i < repeats; ++i) {
    const marks = await run(page, { model: 'ADAM', style: 'english', count: 99_999 });
    englishes.push(marks.shown - marks.create);
}
console.log(`99,999 English names from Create to shown: ${ms(median(englishes))} (${englishes.map(ms).join(', ')})`);

await page.evaluate(() => { window.marks.longTasks = []; });
const long = await run(page, { model: 'KRISTINA', style: 'english', count: 5_000_000 });
const during = long.longTasks.filter((task) => task.start >= long.create && task.start <= long.shown);
const longest = Math.max(0, ...during.map((task) => task.duration));
console.log(`5,000,000 names: ${ms(long.shown - long.create)} from Create to shown; main-thread tasks over 50 ms during the run: ${during.length}, the longest ${ms(longest)}`);

const stops = [];
for (let i = 0; i < repeats; ++i) {
    await setOptions(page, { model: 'KRISTINA', style: 'english', count: 5_000_000 });
    await page.evaluate(() => { window.marks.shown = undefined; });
    await page.click('#create');
    await page.waitForFunction(() => document.querySelector('#progress').value > 1_000_000);
    await page.click('#stop');
    await page.waitForFunction(() => window.marks.shown !== undefined);
    const marks = await page.evaluate(() => ({ ...window.marks }));
    stops.push(marks.shown - marks.stop);
}
console.log(`Stop to names shown, in a run of 5,000,000: ${ms(median(stops))} (${stops.map(ms).join(', ')})`);
await context.close();
