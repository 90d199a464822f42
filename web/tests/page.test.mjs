// SPDX-License-Identifier: GPL-3.0-or-later
// The page in Debian's Chromium, headless: its names against korvanel-names' for the same options
// and seed, and its main paths as a person takes them, by mouse and keyboard, with axe-core
// reading it in each language.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { chooseStyle, create, finished, message, openPage, save, setOptions, startBrowser } from './support.mjs';

const kNamesExe = process.env.KORVANEL_NAMES_EXE;
const kAxeSource = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const kBom = Buffer.from([0xef, 0xbb, 0xbf]);

let context;
before(async () => {
    context = await startBrowser();
});
after(async () => {
    await context?.close();
});

async function noPageErrors(page) {
    assert.deepEqual(page.errors, []);
    await page.close();
}

// The command line's arguments for the same options.
function commandLine(options, seed) {
    const args = ['--seed', String(seed), '--crlf', '--count', String(options.count)];
    if (options.alphabet === 1)
        args.push('--alphabet', 'illyrian');
    if (options.model)
        args.push('--model', options.model);
    if (options.slots)
        args.push('--slots', options.slots);
    if (options.style)
        args.push('--like', options.style);
    if (options.sex)
        args.push('--sex', options.sex);
    if (options.unique)
        args.push('--unique');
    return args;
}

describe('the names are the command line\'s, byte for byte', { skip: !kNamesExe && 'KORVANEL_NAMES_EXE is not set' }, () => {
    const cases = [
        { name: 'letters at random from a model', seed: 7, options: { model: 'ADAM', count: 5000 } },
        { name: 'Illyrian letters and digraphs', seed: 11, options: { alphabet: 1, model: 'DARDAN', count: 3000 } },
        { name: 'English women\'s names from slots', seed: 3,
            options: { slots: 'CVCCV', style: 'english', sex: 'female', count: 4000 } },
        { name: 'French men\'s names, no name twice', seed: 5,
            options: { model: 'MARIE', style: 'french', sex: 'male', unique: true, count: 2000 } },
        { name: 'Albanian names of 13 Illyrian letters', seed: 13,
            options: { alphabet: 1, slots: 'CVCCVCVCCVCVC', style: 'albanian', count: 1000 } },
        { name: 'every name of a short pattern once', seed: 9, options: { slots: 'CV', unique: true, count: 120 } },
    ];
    // The window's file: a byte order mark, then the command line's UTF-8 with CR LF.
    async function sameAsCommandLine(page, options, seed) {
        assert.match(await create(page), new RegExp(`${options.count.toLocaleString('en')}$`));
        const cli = execFileSync(kNamesExe, commandLine(options, seed), { maxBuffer: 1 << 26 });
        assert.ok((await save(context, page)).equals(Buffer.concat([kBom, cli])));
    }
    for (const { name, seed, options } of cases) {
        test(name, async () => {
            const page = await openPage(context, { query: `?seed=${seed}` });
            await setOptions(page, options);
            await sameAsCommandLine(page, options, seed);
            await noPageErrors(page);
        });
    }

    // The page loads no style's file until the style is chosen, then that file once: the last
    // style of the engine's list, whichever it is.
    test('a style fetched when first chosen, and again after another', async () => {
        const page = await openPage(context, { query: '?seed=17' });
        const fetched = await page.evaluate(() => performance.getEntriesByType('resource')
            .map((entry) => entry.name).filter((name) => name.includes('/styles/')));
        assert.deepEqual(fetched, [], 'no style fetched at start');
        const last = await page.$$eval('input[data-style]', (radios) => radios.at(-1).dataset.style);
        const styleFiles = () => page.evaluate(() => performance.getEntriesByType('resource')
            .map((entry) => entry.name.split('/').slice(-2).join('/')).filter((name) => name.startsWith('styles/')));
        const options = { model: 'KATERINA', style: last, sex: 'female', unique: true, count: 3000 };
        await setOptions(page, options);
        await sameAsCommandLine(page, options, 17);
        await setOptions(page, { ...options, style: undefined });
        await setOptions(page, options);
        await sameAsCommandLine(page, options, 17);
        assert.deepEqual(await styleFiles(), [`styles/${last}.gz`]);
        await noPageErrors(page);
    });
});

describe('a long run', () => {
    // Stop and Escape end it at once and keep the names made; the list of them, however many,
    // tells a screen reader each name's place.
    for (const how of ['the Stop button', 'Escape']) {
        test(`ends with ${how}, keeping the names made`, async () => {
            const page = await openPage(context);
            await setOptions(page, { model: 'KRISTINA', style: 'english', count: 5_000_000 });
            await page.click('#create');
            await page.waitForFunction(() => document.querySelector('#progress').value > 50_000);
            if (how === 'Escape')
                await page.keyboard.press('Escape');
            else
                await page.click('#stop');
            const made = Number((await finished(page)).replace(/\D/g, ''));
            assert.ok(made > 50_000 && made < 5_000_000, `${made} names`);

            await page.focus('#names');
            await page.keyboard.press('End');
            const last = await page.$eval('#names', (list) => {
                const row = document.getElementById(list.getAttribute('aria-activedescendant'));
                return { text: row.textContent, place: row.getAttribute('aria-posinset'),
                    size: row.getAttribute('aria-setsize'), role: row.getAttribute('role') };
            });
            assert.deepEqual({ ...last, text: undefined },
                { text: undefined, place: String(made), size: String(made), role: 'option' });
            assert.match(last.text, /^[A-Z]{8}$/);
            await page.keyboard.press('ArrowUp');
            assert.equal(await page.$eval('#names', (list) => list.getAttribute('aria-activedescendant')),
                `name-${made - 2}`);
            const saved = (await save(context, page)).toString('utf8').split('\r\n');
            assert.equal(saved.length, made + 1);
            assert.equal(saved.at(-2), last.text);
            await noPageErrors(page);
        });
    }
});

describe('counts', () => {
    const cases = [
        { typed: 'abc', says: /"abc" is not a number of names/ },
        { typed: '12.5', says: /"12.5" is not a number of names/ },
        { typed: '', says: /"" is not a number of names/ },
        { typed: '-3', says: /"-3" is not a number of names/ },
        { typed: '999999999999', says: /^999,999,999,999 names do not fit in the browser's memory: .* at most 1,536 MB/ },
        { typed: '121', unique: true, says: /^This pattern has no more than 120 different names\. .*"No Name Twice" off/ },
    ];
    test('a count that is no whole number, or too many names, is refused with a message', async () => {
        const page = await openPage(context);
        for (const { typed, unique, says } of cases) {
            await setOptions(page, { slots: 'CV', unique: Boolean(unique) });
            await page.$eval('#count', (field, text) => {
                field.value = text;
            }, typed);
            await page.click('#create');
            assert.match(await message(page) ?? '', says, typed);
            assert.equal(await page.$eval('#status', (status) => status.textContent), '', 'no run started');
        }
        await noPageErrors(page);
    });

    test('a count under 9 is raised to 9, as the window raises it', async () => {
        const page = await openPage(context);
        await setOptions(page, { count: 3 });
        assert.equal(await create(page), 'Names created: 9');
        assert.equal(await page.$eval('#count', (field) => field.value), '9');
        await noPageErrors(page);
    });
});

describe('the Style menu', () => {
    test('sex is greyed out, saying why, unless a built-in style is chosen; a list of one\'s own is read', async () => {
        const page = await openPage(context);
        const sexes = () => page.$$eval('input[name=sex]', (radios) => radios.map((radio) => radio.disabled));
        const reason = () => page.$eval('#sex-reason', (text) => text.textContent);
        assert.deepEqual(await sexes(), [true, true, true]);
        assert.match(await reason(), /^Letters at random have no sex/);

        await chooseStyle(page, 'english', 'male');
        assert.deepEqual(await sexes(), [false, false, false]);
        assert.equal(await reason(), '');

        const lists = {
            good: Buffer.from('Teuta\nDardan\nArbër\n'),
            notUtf8: Buffer.from([0x41, 0x6e, 0x61, 0x0a, 0x42, 0xe9, 0x61, 0x0a]),
            noName: Buffer.from('1\n2 3\n'),
        };
        const chooseList = async (bytes) => {
            const file = join(context.downloads, 'list.txt');
            writeFileSync(file, bytes);
            await page.click('#style-button');
            const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('input[name=style][value="-2"]')]);
            await chooser.accept([file]);
            await page.waitForFunction(() => document.querySelector('#message').open
                || document.querySelector('input[name=style][value="-2"]').checked);
            if (!await page.$eval('#message', (dialog) => dialog.open))
                await page.keyboard.press('Escape'); // closes the menu
        };
        const checked = () => page.$eval('input[name=style]:checked', (radio) => radio.dataset.style ?? radio.value);

        await chooseList(lists.notUtf8);
        assert.equal(await message(page), '"list.txt" is not UTF-8 text (line 2). Save the list as UTF-8 text, one name a line.');
        assert.equal(await checked(), 'english', 'a list that cannot be used changes nothing');
        await chooseList(lists.noName);
        assert.match(await message(page), /^"list.txt" holds no name to learn from/);
        await chooseList(lists.good);
        assert.equal(await message(page), null);
        assert.equal(await checked(), '-2');
        assert.deepEqual(await sexes(), [true, true, true]);
        assert.match(await reason(), /^A list of names does not say/);
        assert.equal(await create(page), 'Names created: 9,999');
        await noPageErrors(page);
    });
});

describe('a built-in style\'s file', () => {
    // Answers the page's requests for style files as the case says: held until released, failed,
    // or answered.
    async function serveStyles(page) {
        const control = { answer: 'serve', held: [] };
        await page.setRequestInterception(true);
        page.on('request', (request) => {
            if (!request.url().includes('/styles/'))
                request.continue();
            else if (control.answer === 'hold')
                control.held.push(request);
            else if (control.answer === 'fail')
                request.abort('internetdisconnected');
            else if (control.answer === '404')
                request.respond({ status: 404, contentType: 'text/plain', body: 'Not found\n' });
            else if (control.answer === 'other')
                request.respond({ status: 200, contentType: 'application/octet-stream', body: 'KORVANEL STYLE x\n1 1 1\nabc' });
            else
                request.continue();
        });
        return control;
    }
    async function pickStyle(page, style) {
        await page.click('#style-button');
        await page.click(`input[data-style="${style}"]`);
        await page.waitForFunction((name) => document.querySelector('#message').open
            || document.querySelector(`input[data-style="${name}"]`).checked, {}, style);
    }
    const checked = (page) => page.$eval('input[name=style]:checked', (radio) => radio.dataset.style ?? radio.value);

    test('that cannot be had is reported in the page\'s language, and the style before comes back', async () => {
        const cases = [
            { answer: 'fail', language: '1', says: /^"Like English Names" could not be loaded: .+\. Check the connection and choose it again\.$/ },
            { answer: '404', language: '2', says: /^« Comme des noms anglais » n'a pas pu être chargé : HTTP 404\. Vérifiez/ },
            { answer: 'other', language: '0', says: /^"Si emnat anglisht" nuk mundi me u ngarkue: skedari i marrë nuk asht i këtij stili\./ },
        ];
        const page = await openPage(context);
        const control = await serveStyles(page);
        for (const { answer, language, says } of cases) {
            control.answer = answer;
            await page.select('#language', language);
            await pickStyle(page, 'english');
            await page.waitForFunction(() => document.querySelector('#message').open);
            assert.match(await message(page), says, answer);
            assert.equal(await checked(page), '-1', answer);
            assert.deepEqual(await page.$$eval('input[name=sex]', (radios) => radios.map((radio) => radio.disabled)),
                [true, true, true]);
        }
        // The fault mended, the same style loads when chosen again.
        control.answer = 'serve';
        await page.select('#language', '1');
        await pickStyle(page, 'english');
        await page.keyboard.press('Escape');
        assert.equal(await create(page), 'Names created: 9,999');
        assert.equal(await checked(page), 'english');
        await noPageErrors(page);
    });

    test('says it is loading while it takes time, and Create waits for it', async () => {
        const page = await openPage(context);
        const control = await serveStyles(page);
        control.answer = 'hold';
        await pickStyle(page, 'french');
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => document.querySelector('#style-loading').textContent !== '');
        assert.equal(await page.$eval('#style-loading', (status) => status.textContent), 'Loading "Like French Names"…');
        await page.select('#language', '2');
        assert.equal(await page.$eval('#style-loading', (status) => status.textContent), 'Chargement de « Comme des noms français »…');
        await page.click('#create');
        assert.equal(await page.$eval('#status', (status) => status.textContent), '', 'no run before the file is in');
        control.answer = 'serve';
        for (const request of control.held.splice(0))
            request.continue();
        assert.match(await finished(page), /^Noms créés : 9\s999$/);
        assert.equal(await page.$eval('#style-loading', (status) => status.textContent), '');
        await noPageErrors(page);
    });
});

// A speech service with the voices given, which records what it is asked to say.
function fakeSpeech(languages) {
    const said = [];
    window.said = said;
    const voices = languages.map((lang) => ({ lang, name: lang, voiceURI: lang, default: false, localService: true }));
    Object.defineProperty(window, 'speechSynthesis', {
        value: Object.assign(new EventTarget(), {
            getVoices: () => voices,
            speak: (utterance) => said.push({ text: utterance.text, lang: utterance.lang }),
            cancel: () => {},
        }),
    });
    window.SpeechSynthesisUtterance = class {
        constructor(text) {
            this.text = text;
        }
    };
}

describe('Hear the Name', () => {
    test('is greyed out, saying why, where the browser has no speech', async () => {
        const page = await openPage(context, { beforeLoad: `(${fakeSpeech})([])` });
        await create(page);
        assert.equal(await page.$eval('#hear', (button) => button.getAttribute('aria-disabled')), 'true');
        assert.equal(await page.$eval('#hear-reason', (text) => text.textContent),
            'The name cannot be heard: no speech service works on this computer.');
        await page.focus('#names');
        await page.keyboard.down('Control');
        await page.keyboard.press('h');
        await page.keyboard.up('Control');
        assert.deepEqual(await page.evaluate(() => window.said), []);
        await noPageErrors(page);
    });

    test('says the caret\'s name, or the selected names, in the voice of the run\'s language', async () => {
        const page = await openPage(context, { beforeLoad: `(${fakeSpeech})(['en-GB', 'fr-FR', 'de-AT', 'de-DE'])` });
        await setOptions(page, { model: 'MARIE', style: 'french', count: 50 });
        await create(page);
        assert.equal(await page.$eval('#hear', (button) => button.getAttribute('aria-disabled')), 'false');
        await page.focus('#names');
        await page.keyboard.down('Shift');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.up('Shift');
        await page.keyboard.down('Control');
        await page.keyboard.press('h');
        await page.keyboard.up('Control');
        const said = await page.evaluate(() => window.said);
        const listed = await page.$$eval('#names .row', (rows) => rows.slice(0, 3).map((row) => row.textContent));
        assert.deepEqual(said, listed.map((name) => ({ text: name.toLowerCase(), lang: 'fr-FR' })));

        // Letters at random are heard in the page's language, as it is when they are heard.
        await setOptions(page, { model: 'ADAM', count: 50 });
        await create(page);
        await page.select('#language', '2');
        await page.click('#hear');
        assert.equal((await page.evaluate(() => window.said)).at(-1).lang, 'fr-FR');
        await page.select('#language', '1');

        // Another built-in style is heard in its own language's voice, or says that it has none.
        for (const [style, lang, reason] of [['german', 'de-DE', ''],
            ['italian', '', 'The name cannot be heard: no voice is installed for "Like Italian Names".']]) {
            await setOptions(page, { model: 'MARIA', style, count: 50 });
            await create(page);
            assert.equal(await page.$eval('#hear-reason', (text) => text.textContent), reason);
            if (lang) {
                await page.click('#hear');
                assert.equal((await page.evaluate(() => window.said)).at(-1).lang, lang);
            }
        }

        // Every Illyrian name is Albanian, and this browser has no Albanian voice.
        await setOptions(page, { alphabet: 1, model: 'TEUTA', count: 50 });
        await create(page);
        assert.equal(await page.$eval('#hear', (button) => button.getAttribute('aria-disabled')), 'true');
        assert.equal(await page.$eval('#hear-reason', (text) => text.textContent),
            'The name cannot be heard: no Albanian voice is installed.');
        await noPageErrors(page);
    });
});

describe('languages', () => {
    // The window's captions, which its own tests hold it to.
    const languages = [
        { value: '0', lang: 'sq', create: 'Korvanel..', style: 'Stili' },
        { value: '1', lang: 'en', create: 'Create Names..', style: 'Style' },
        { value: '2', lang: 'fr', create: 'Créez des noms..', style: 'Style' },
    ];
    test('each language shows the window\'s captions, and axe-core finds no violation in it', async () => {
        const page = await openPage(context);
        await page.addScriptTag({ path: kAxeSource });
        await create(page);
        for (const { value, lang, create: createCaption, style } of languages) {
            await page.select('#language', value);
            assert.equal(await page.$eval('html', (html) => html.lang), lang);
            assert.equal(await page.$eval('#create', (button) => button.textContent), createCaption);
            assert.equal(await page.$eval('#style-button', (button) => button.textContent), style);
            // Every built-in style, each under a caption of its own, in the order of the language.
            const captions = await page.$$eval('.built-in-styles label', (labels) => labels.map((l) => l.textContent.trim()));
            assert.equal(captions.length, await page.evaluate(() => document.querySelectorAll('input[data-style]').length));
            assert.equal(new Set(captions).size, captions.length);
            assert.deepEqual(captions, [...captions].sort(new Intl.Collator(lang).compare));
            await page.click('#style-button');
            const violations = [];
            for (const open of [null, '#about']) {
                if (open)
                    await page.click('#about-button');
                const result = await page.evaluate(() => window.axe.run(document));
                violations.push(...result.violations.map((v) => `${lang}${open ?? ''}: ${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`));
                if (open)
                    await page.click('#about-ok');
            }
            assert.deepEqual(violations, []);
            await page.keyboard.press('Escape');
        }
        await noPageErrors(page);
    });
});
