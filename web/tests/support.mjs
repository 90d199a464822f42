// SPDX-License-Identifier: GPL-3.0-or-later
// What the page's tests, benchmark and screenshots share: the built page served on 127.0.0.1,
// Debian's Chromium driven headless, and the page's controls worked as a person works them.
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

export const kPage = process.env.KORVANEL_PAGE;
if (!kPage || !existsSync(join(kPage, 'korvanel.wasm')))
    throw new Error('KORVANEL_PAGE names no built page: run the tests through bash tools/web.sh test');

// Chromium as root in a closed network: no sandbox, nothing fetched on its own.
export async function startBrowser() {
    const profile = mkdtempSync(join(tmpdir(), 'korvanel-chromium-'));
    const downloads = mkdtempSync(join(tmpdir(), 'korvanel-downloads-'));
    const server = await serve(kPage);
    const browser = await puppeteer.launch({
        executablePath: '/usr/bin/chromium',
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`],
    });
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    return {
        browser,
        url: server.url,
        downloads,
        async close() {
            await browser.close();
            server.close();
            rmSync(profile, { recursive: true, force: true });
            rmSync(downloads, { recursive: true, force: true });
        },
    };
}

// A new tab on the page, once it is ready; errors in the page fail the caller through errors.
export async function openPage(context, { query = '', beforeLoad, width = 1000, height = 760 } = {}) {
    const page = await context.browser.newPage();
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(error.message));
    await page.setViewport({ width, height });
    if (beforeLoad)
        await page.evaluateOnNewDocument(beforeLoad);
    await page.goto(`${context.url}${query}`);
    await page.waitForSelector('body.ready');
    return page;
}

async function setField(page, selector, value) {
    await page.$eval(selector, (field, text) => {
        field.value = text;
        field.dispatchEvent(new Event('input', { bubbles: true }));
    }, value);
}

// Sets the page's options as korvanel-names takes them: alphabet 0 or 1, model or slots (V, C, -),
// a built-in style's name, sex, unique and count.
export async function setOptions(page, options) {
    await page.click(`input[name=alphabet][value="${options.alphabet ?? 0}"]`);
    await setField(page, '#model', options.model ?? '');
    if (options.slots !== undefined) {
        await page.$$eval('.slots select', (lists, slots) => {
            lists.forEach((list, k) => {
                list.selectedIndex = k < slots.length ? '-VC'.indexOf(slots[k]) : -1;
                list.dispatchEvent(new Event('change', { bubbles: true }));
            });
        }, options.slots);
    }
    await chooseStyle(page, options.style, options.sex, options.unique);
    await setField(page, '#count', String(options.count ?? 9));
}

export async function chooseStyle(page, style, sex = 'either', unique = false) {
    await page.click('#style-button');
    await page.click(style ? `input[data-style="${style}"]` : 'input[name=style][value="-1"]');
    if (style)
        await page.click(`input[name=sex][value="${['either', 'female', 'male'].indexOf(sex)}"]`);
    if (await page.$eval('#unique', (box) => box.checked) !== unique)
        await page.click('#unique');
    await page.keyboard.press('Escape');
}

// Clicks Create and waits for the run to end: the status tells how many names were made.
// A run starts only once the chosen style's file is in, so Create is first seen greyed out (or a
// message shown), each DOM change looked at: a quick run is greyed out for a moment only.
export async function create(page) {
    const started = page.waitForFunction(
        () => document.querySelector('#create').disabled || document.querySelector('#message').open,
        { polling: 'mutation', timeout: 120_000 });
    await page.click('#create');
    await started;
    return finished(page);
}

export async function finished(page) {
    await page.waitForFunction(() => !document.querySelector('#create').disabled
        && document.querySelector('#status').textContent !== '', { timeout: 120_000 });
    return page.$eval('#status', (status) => status.textContent);
}

// The error message shown, closed again; null when none is.
export async function message(page) {
    const text = await page.$eval('#message', (dialog) => (dialog.open ? dialog.querySelector('#message-text').textContent : null));
    if (text !== null)
        await page.click('#message-ok');
    return text;
}

// Saves the names and returns the file's bytes.
export async function save(context, page) {
    await page.click('#save');
    const file = join(context.downloads, 'names.txt');
    for (let waited = 0; !existsSync(file) || readdirSync(context.downloads).some((name) => name.endsWith('.crdownload'));
        waited += 50) {
        if (waited > 30_000)
            throw new Error('the names were not saved');
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const bytes = readFileSync(file);
    rmSync(file);
    return bytes;
}
