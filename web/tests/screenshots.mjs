// SPDX-License-Identifier: GPL-3.0-or-later
// Renews docs/screenshot-web-LANGUAGE.png: the page in each language, with names listed and the
// Style menu open.   bash tools/web.sh screenshots
import { join } from 'node:path';
import { create, openPage, setOptions, startBrowser } from './support.mjs';

const folder = process.argv[2];
const shots = [
    { language: '0', file: 'illyrian', options: { alphabet: 1, model: 'DARDAN', style: 'albanian', count: 9999 } },
    { language: '1', file: 'english', options: { model: 'ADAM', style: 'english', sex: 'female', count: 9999 } },
    { language: '2', file: 'french', options: { model: 'MARIE', style: 'french', count: 9999 } },
];
const context = await startBrowser();
for (const { language, file, options } of shots) {
    const page = await openPage(context, { query: '?seed=7', width: 920, height: 700 });
    await page.select('#language', language);
    await setOptions(page, options);
    await create(page);
    await page.click('#style-button');
    await page.screenshot({ path: join(folder, `screenshot-web-${file}.png`) });
    await page.close();
}
await context.close();
