// SPDX-License-Identifier: GPL-3.0-or-later
// The page: what the window does, where a browser can. Every text comes from the engine's module,
// which holds the window's texts in the three languages (src/texts/InterfaceTexts.def) and the
// captions of its forms; the built-in styles are the engine's list (BuiltInStyles.def).
import { kOwnListStyle, loadEngine } from './engine.js';
import { NameList, NamesStore } from './NameList.js';

const kLanguageTags = ['sq', 'en', 'fr']; // Illyrian, English, French: the order of TInterfaceLanguage
const kHeardAtOnce = 20; // names said in turn, at most, as the window says them
const kRandomStyle = -1;
const kLoadingShownAfterMs = 150; // a style's file that takes longer says it is loading
const kBom = new Uint8Array([0xef, 0xbb, 0xbf]); // the window's names files begin with it

const $ = (id) => document.getElementById(id);
// The module is compiled once, for this thread and for the worker that makes the names.
const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
const workerReady = new Promise((resolve) => {
    worker.addEventListener('message', function ready({ data: message }) {
        if (message.type === 'ready') {
            worker.removeEventListener('message', ready);
            resolve();
        }
    });
});
const wasm = await WebAssembly.compileStreaming(fetch(new URL('./korvanel.wasm', import.meta.url)));
worker.postMessage({ type: 'wasm', module: wasm });
const engine = await loadEngine(wasm);
performance.mark('korvanel-engine'); // the benchmark reads the marks
const data = engine.pageData();
// The seed of every run, as korvanel-names --seed takes it: the page then makes its names.
const seed = new URLSearchParams(location.search).get('seed') ?? '';

const state = {
    language: 1,
    style: kRandomStyle,
    sex: 0,
    ownListName: '',
    running: false,
    createHadFocus: false,
    run: null, // { count, store, style, alphabet } of the run going on
    // The style and alphabet of the run that made the listed names, which choose their voice
    // whatever the Style menu shows since.
    listRun: null,
    namesMade: -1,
    waitingForStyle: false, // Create waits for the chosen style's file
    loadingStyle: null, // the style whose file is said to be loading
};

function text(name) {
    const row = data.texts[name];
    return row ? row[state.language] : '';
}

// A text with %1, %2 ... filled in, as Qt's arg() does.
function format(name, ...values) {
    return text(name).replace(/%(\d)/g, (_, n) => values[n - 1] ?? '');
}

// A caption without the window's mnemonic ampersand.
function caption(name) {
    return text(name).replace(/&(.)/g, '$1');
}

function numberText(value) {
    return value.toLocaleString(kLanguageTags[state.language]);
}

function megabytes(bytes) {
    return new Intl.NumberFormat(kLanguageTags[state.language], {
        style: 'unit', unit: 'megabyte', maximumFractionDigits: 0,
    }).format(Math.ceil(bytes / (1 << 20)));
}

function alphabet() {
    return Number(document.querySelector('input[name=alphabet]:checked').value);
}

// ---- Messages

const messageDialog = $('message');
function showError(message) {
    $('message-title').textContent = text('itError');
    $('message-text').textContent = message;
    $('message-ok').textContent = data.forms.Button1;
    if (!messageDialog.open)
        messageDialog.showModal();
}

// ---- The slots, the model and the alphabets

const slotLists = [];
for (let k = 0; k < data.slotCount; ++k) {
    const item = document.createElement('li');
    const label = document.createElement('label');
    const select = document.createElement('select');
    select.id = `slot-${k + 1}`;
    label.htmlFor = select.id;
    // Heard as the window says it ("Slot 1"), seen as the window shows it ("1.").
    label.innerHTML = `<span class="visually-hidden"></span><span aria-hidden="true">${k + 1}.</span>`;
    select.setAttribute('aria-describedby', 'slot-description');
    select.addEventListener('change', () => {
        $('model').value = ''; // the slots chosen by hand are the pattern now
    });
    item.append(label, select);
    $('slots').append(item);
    slotLists.push(select);
}
const slotDescription = document.createElement('p');
slotDescription.id = 'slot-description';
slotDescription.className = 'visually-hidden';
$('slots').after(slotDescription);

function slotValues() {
    return slotLists.map((select) => select.selectedIndex);
}

function showSlots(values) {
    values.forEach((value, k) => {
        slotLists[k].selectedIndex = value;
    });
}

function fillSlotLists() {
    const [vowels, consonants] = data.slotLists[alphabet()];
    for (const select of slotLists) {
        select.replaceChildren(...['', vowels, consonants].map((entry) => new Option(entry)));
        select.selectedIndex = -1;
    }
    if ($('model').value !== '')
        arrange();
    prepareStyle();
}

function arrange() {
    if ($('model').value === '')
        return;
    showSlots(engine.arrange($('model').value, alphabet()));
}

// The model takes Latin letters only, 13 at most, as the window's field does.
$('model').addEventListener('input', () => {
    const model = $('model');
    const letters = model.value.replace(/[^A-Za-z]/g, '').slice(0, 13);
    if (letters !== model.value)
        model.value = letters;
});
$('arrange').addEventListener('click', arrange);
for (const radio of document.querySelectorAll('input[name=alphabet]'))
    radio.addEventListener('change', fillSlotLists);

// ---- The Style menu

const styleButton = $('style-button');
const stylePanel = $('style-panel');
const styleRadios = [];

function addStyleRadio(value, name, group, textName) {
    const label = document.createElement('label');
    const radio = document.createElement('input');
    radio.type = 'radio';
    radio.name = name;
    radio.value = value;
    const span = document.createElement('span');
    span.dataset.text = textName;
    label.append(radio, ' ', span);
    group.append(label);
    return radio;
}

// The text of a built-in style's caption, the window's "Like ... Names".
function styleKey(style) {
    return `itLike${style.name[0].toUpperCase()}${style.name.slice(1)}`;
}

// The built-in styles, each under its window caption, together between separators as the window
// has them, sorted by caption in the page's language (sortStyles).
styleRadios.push(addStyleRadio(kRandomStyle, 'style', $('styles'), 'itRandom'));
const builtInStyles = document.createElement('div');
builtInStyles.className = 'built-in-styles';
$('styles').append(builtInStyles);
data.styles.forEach((style, index) => {
    const radio = addStyleRadio(index, 'style', builtInStyles, styleKey(style));
    radio.dataset.style = style.name;
    styleRadios.push(radio);
});
styleRadios.push(addStyleRadio(kOwnListStyle, 'style', $('styles'), 'itLikeFile'));
styleRadios[0].checked = true;
const sexRadios = ['itEitherSex', 'itFemale', 'itMale'].map((name, sex) =>
    addStyleRadio(sex, 'sex', $('sexes'), name));
sexRadios[0].checked = true;
$('sex-reason').before(...sexRadios.map((radio) => radio.parentElement));

// The letters of the Albanian alphabet in its order, for a browser without Albanian collation
// (Debian's Chromium has none): there SH comes after S, Ë after E, as the window sorts them.
const kAlbanianLetters = ['a', 'b', 'c', 'ç', 'd', 'dh', 'e', 'ë', 'f', 'g', 'gj', 'h', 'i', 'j', 'k', 'l', 'll', 'm',
    'n', 'nj', 'o', 'p', 'q', 'r', 'rr', 's', 'sh', 't', 'th', 'u', 'v', 'x', 'xh', 'y', 'z', 'zh'];

function albanianKey(text) {
    const key = [];
    const lower = text.toLocaleLowerCase('sq');
    for (let at = 0; at < lower.length;) {
        const pair = kAlbanianLetters.indexOf(lower.slice(at, at + 2));
        const letter = pair >= 0 ? pair : kAlbanianLetters.indexOf(lower[at]);
        key.push(letter >= 0 ? letter : kAlbanianLetters.length + lower.codePointAt(at));
        at += pair >= 0 ? 2 : 1;
    }
    return key;
}

function compareKeys(a, b) {
    for (let k = 0; k < Math.min(a.length, b.length); ++k)
        if (a[k] !== b[k])
            return a[k] - b[k];
    return a.length - b.length;
}

// The order the eye, the arrow keys and a screen reader expect, whatever the language: the
// captions all begin alike, so it is that of the languages' names.
function sortStyles() {
    const tag = kLanguageTags[state.language];
    const compare = tag === 'sq' && Intl.Collator.supportedLocalesOf(tag).length === 0
        ? (a, b) => compareKeys(albanianKey(a), albanianKey(b))
        : new Intl.Collator(tag).compare;
    const labels = [...builtInStyles.children];
    labels.sort((a, b) => compare(a.textContent, b.textContent));
    builtInStyles.append(...labels);
}

function openStyleMenu(open) {
    stylePanel.hidden = !open;
    styleButton.setAttribute('aria-expanded', String(open));
    if (open)
        (styleRadios.find((radio) => radio.checked) ?? styleRadios[0]).focus();
}
styleButton.addEventListener('click', () => openStyleMenu(stylePanel.hidden));
stylePanel.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
        event.stopPropagation();
        openStyleMenu(false);
        styleButton.focus();
    }
});
document.addEventListener('mousedown', (event) => {
    if (!stylePanel.hidden && !event.target.closest('.style-menu'))
        openStyleMenu(false);
});

function checkStyle(style) {
    state.style = style;
    for (const radio of styleRadios)
        radio.checked = Number(radio.value) === style;
    showSexItems();
    prepareStyle();
}

// ---- The built-in styles' files

// The page's module holds no style's names or words: each style's file (styles/NAME.gz, which the
// build writes) is fetched when the style is first chosen and handed to the module of this thread
// and of the worker, which keep it. The browser's cache keeps the file for later visits.
const styleFiles = new Map(); // style → the promise of its file handed in
const handedIn = new Set();

async function fetchStyleFile(style) {
    const response = await fetch(new URL(`styles/${data.styles[style].name}.gz`, import.meta.url));
    if (!response.ok)
        throw new Error(`HTTP ${response.status}`);
    let bytes = new Uint8Array(await response.arrayBuffer());
    // Gzipped, unless the host said so (Content-Encoding) and the browser unpacked it already.
    if (bytes[0] === 0x1f && bytes[1] === 0x8b) {
        const unpacked = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
        bytes = new Uint8Array(await new Response(unpacked).arrayBuffer());
    }
    return bytes;
}

// The promise of the style's file handed in; a fetch that failed is tried again when asked again.
function loadStyle(style) {
    let loading = styleFiles.get(style);
    if (!loading) {
        // The worker takes messages once it is ready; the file reaches it before any run of it.
        loading = Promise.all([fetchStyleFile(style), workerReady]).then(([bytes]) => {
            if (!engine.handInStyle(style, bytes))
                throw new Error(text('ptStyleFileDamaged'));
            worker.postMessage({ type: 'style', style, bytes: bytes.buffer }, [bytes.buffer]);
            handedIn.add(style);
        });
        styleFiles.set(style, loading);
        loading.catch(() => styleFiles.delete(style));
    }
    return loading;
}

function styleCaption(style) {
    return caption(styleKey(data.styles[style]));
}

function showStyleLoading() {
    $('style-loading').textContent = state.loadingStyle === null ? ''
        : format('ptLoadingStyle', styleCaption(state.loadingStyle));
}

// Waits for the style's file, saying it is loading if that takes noticeable time.
async function whileLoading(style) {
    const timer = setTimeout(() => {
        state.loadingStyle = style;
        showStyleLoading();
    }, kLoadingShownAfterMs);
    try {
        await loadStyle(style);
    } finally {
        clearTimeout(timer);
        if (state.loadingStyle === style) {
            state.loadingStyle = null;
            showStyleLoading();
        }
    }
}

// A built-in style is checked at once; if its file cannot be had, the style checked before comes
// back, as after a list that cannot be used, and a message says why.
async function chooseBuiltInStyle(style) {
    const before = state.style;
    checkStyle(style);
    if (handedIn.has(style))
        return;
    try {
        await whileLoading(style);
    } catch (error) {
        if (state.style === style)
            checkStyle(before >= 0 && !handedIn.has(before) ? kRandomStyle : before);
        showError(format('ptStyleNotLoaded', styleCaption(style), error?.message ?? ''));
        return;
    }
    if (state.style === style)
        prepareStyle();
}

for (const radio of styleRadios) {
    radio.addEventListener('change', () => {
        const style = Number(radio.value);
        if (style === kOwnListStyle) {
            // A list that cannot be used changes nothing: the style checked before stays.
            checkStyle(state.style);
            $('list-file').value = '';
            $('list-file').click();
            return;
        }
        if (style >= 0)
            chooseBuiltInStyle(style);
        else
            checkStyle(style);
    });
}
for (const radio of sexRadios) {
    radio.addEventListener('change', () => {
        state.sex = Number(radio.value);
        prepareStyle();
    });
}

$('list-file').addEventListener('change', async () => {
    const file = $('list-file').files[0];
    if (!file)
        return;
    if (file.size > data.maxListBytes) {
        showError(format('itTooLarge', file.name));
        return;
    }
    let bytes;
    try {
        bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
        showError(format('itCannotRead', file.name, error.message));
        return;
    }
    const list = engine.readList(bytes);
    switch (list.error) {
    case 0:
        worker.postMessage({ type: 'list', bytes: bytes.buffer }, [bytes.buffer]);
        state.ownListName = file.name;
        checkStyle(kOwnListStyle);
        return;
    case 2:
        showError(format('itTooLarge', file.name));
        return;
    case 3:
        showError(format('itNotUtf8', file.name, list.line));
        return;
    case 4:
        showError(format('itNoName', file.name));
        return;
    default:
        showError(format('itCannotRead', file.name, ''));
    }
});

// Only a built-in style knows women's from men's names; otherwise the items are greyed out and
// say why.
function showSexItems() {
    const known = state.style >= 0;
    for (const radio of sexRadios)
        radio.disabled = !known;
    $('sex-reason').textContent = known ? '' : text(state.style === kOwnListStyle ? 'itSexFromFile' : 'itSexAtRandom');
    $('sex-reason').hidden = known;
}

// ---- Runs

function jobOf(count) {
    return { slotValues: slotValues(), alphabet: alphabet(), count, style: state.style, sex: state.sex,
        unique: $('unique').checked };
}

// The worker learns the chosen style's model while the page waits for Create.
function prepareStyle() {
    if (state.style !== kRandomStyle && (state.style < 0 || handedIn.has(state.style)))
        workerReady.then(() => worker.postMessage({ type: 'prepare', job: jobOf(data.defaultCount) }));
}

// The count as typed: a whole number, raised to the default count as the window raises it.
function readCount() {
    const typed = $('count').value.trim();
    if (!/^\+?\d+$/.test(typed)) {
        showError(format('ptBadCount', $('count').value));
        return null;
    }
    let count = Number(typed);
    if (count < data.defaultCount) {
        count = data.defaultCount;
        $('count').value = String(count);
    }
    return Math.min(count, Number.MAX_SAFE_INTEGER);
}

async function create() {
    if (state.running || state.waitingForStyle)
        return;
    const count = readCount();
    if (count === null)
        return;
    // A style still loading is waited for (and any chosen meanwhile); one that failed says so
    // where it was chosen.
    while (state.style >= 0 && !handedIn.has(state.style)) {
        state.waitingForStyle = true;
        try {
            await whileLoading(state.style);
        } catch {
            return;
        } finally {
            state.waitingForStyle = false;
        }
    }
    arrange();
    const job = jobOf(count);
    const described = engine.job(job);
    showSlots(described.slotValues);
    if (described.length <= 1)
        return;
    job.slotValues = described.slotValues;
    const problem = engine.check();
    if (problem?.tooManyUnique) {
        showError(format('itTooManyUnique', numberText(problem.most), caption('itUnique')));
        return;
    }
    if (problem?.tooLarge) {
        showError(format('ptTooManyNames', numberText(count), megabytes(problem.needed), megabytes(data.pageBytes)));
        return;
    }
    startRun(job);
}

// The voice of a run's names, as the window chooses it: Albanian for every Illyrian name, the
// language of a built-in style, and the page's language for letters at random and one's own list.
function voiceOf(run) {
    if (run.alphabet === 1)
        return 'sq'; // every Illyrian name is an Albanian one
    if (run.style >= 0)
        return data.styles[run.style].voice;
    return kLanguageTags[state.language];
}

function startRun(job) {
    state.running = true;
    state.createHadFocus = document.activeElement === $('create');
    state.run = { count: job.count, store: new NamesStore(), style: job.style, alphabet: job.alphabet };
    $('create').disabled = true;
    $('stop').disabled = false;
    names.clear();
    state.namesMade = -1;
    showNamesMade();
    $('progress').max = job.count;
    $('progress').value = 0;
    worker.postMessage({ type: 'run', job, seed });
}

// The worker ends the run when it next asks for more.
function stopRun() {
    if (state.running)
        state.run.stopping = true;
}

function finishRun(end) {
    const run = state.run;
    state.running = false;
    state.run = null;
    state.listRun = run;
    names.setNames(run.store);
    $('progress').value = 0;
    state.namesMade = run.store.count;
    showNamesMade();
    $('create').disabled = false;
    $('stop').disabled = true;
    if (state.createHadFocus)
        $('create').focus();
    showHear();
    if (end.outOfMemory)
        showError(format('ptOutOfMemory', numberText(run.count)));
    else if (end.styleMissing)
        showError(format('ptStyleNotLoaded', styleCaption(run.style), text('ptStyleFileDamaged')));
    else if (end.exhausted)
        showError(format('itTooFewNew', numberText(run.store.count), numberText(run.count)));
}

worker.addEventListener('message', ({ data: message }) => {
    if (!state.run)
        return;
    if (message.type === 'names') {
        state.run.store.add(message.bytes, message.starts);
        $('progress').value = message.made;
        worker.postMessage({ type: state.run.stopping ? 'stop' : 'more' });
    } else if (message.type === 'end') {
        finishRun(message);
    }
});

$('create').addEventListener('click', create);
$('stop').addEventListener('click', stopRun);

function showNamesMade() {
    $('status').textContent = state.namesMade < 0 ? '' : format('itNamesMade', numberText(state.namesMade));
}

// ---- The list, saving and hearing

const names = new NameList($('names'), { onHear: hear, onChange: () => showHear() });
$('copy').addEventListener('click', () => names.copy());
$('select-all').addEventListener('click', () => names.selectAll());

// The names as the window saves them: UTF-8 with a byte order mark, lines ended by CR LF.
$('save').addEventListener('click', () => {
    if (names.count === 0)
        return;
    const blob = new Blob([kBom, ...names.store.blobParts()], { type: 'text/plain;charset=utf-8' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'names.txt';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
});

const speech = window.speechSynthesis;
// A voice of the tag's language, of its country first where the tag names one.
function voiceFor(tag) {
    const voices = speech?.getVoices() ?? [];
    const langOf = (voice) => voice.lang.toLowerCase().replace('_', '-');
    const wanted = tag.toLowerCase();
    return voices.find((voice) => langOf(voice) === wanted)
        ?? voices.find((voice) => langOf(voice).split('-')[0] === wanted.split('-')[0]);
}

// Why the listed names cannot be heard now; empty when they can.
function hearReason() {
    if (!speech || speech.getVoices().length === 0)
        return text('itNoSpeech');
    const tag = voiceOf(state.listRun);
    if (voiceFor(tag))
        return '';
    // The page's languages have a text of their own; another style's voice is named by its caption.
    const own = kLanguageTags.indexOf(tag.split('-')[0]);
    if (own >= 0)
        return text(['itNoAlbanianVoice', 'itNoEnglishVoice', 'itNoFrenchVoice'][own]);
    return format('itNoStyleVoice', text(styleKey(data.styles[state.listRun.style])));
}

function showHear() {
    const reason = names.count === 0 ? '' : hearReason();
    const button = $('hear');
    button.setAttribute('aria-disabled', String(names.count === 0 || reason !== ''));
    $('hear-reason').textContent = reason;
}
speech?.addEventListener('voiceschanged', showHear);

function hear() {
    if (names.count === 0 || hearReason() !== '')
        return;
    const tag = voiceOf(state.listRun);
    const voice = voiceFor(tag);
    speech.cancel();
    for (const name of names.selectedNames(kHeardAtOnce)) {
        const utterance = new SpeechSynthesisUtterance(name.trim().toLocaleLowerCase(tag));
        utterance.voice = voice;
        utterance.lang = voice.lang;
        speech.speak(utterance);
    }
}
$('hear').addEventListener('click', hear);

// Escape ends a run early, keeping the names made, and stops a name being heard.
document.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || event.shiftKey || event.ctrlKey || event.altKey)
        return;
    speech?.cancel();
    if (state.running) {
        event.preventDefault();
        stopRun();
    }
});

// Enter in a field creates, as the window's default button does.
for (const field of [$('model'), $('count')]) {
    field.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') {
            event.preventDefault();
            (field === $('model') ? arrange : create)();
        }
    });
}

// ---- About

$('about-button').addEventListener('click', () => $('about').showModal());

// ---- Languages

function setLanguage(language) {
    state.language = language;
    document.documentElement.lang = kLanguageTags[language];
    $('language').value = String(language);
    $('save').textContent = text('itSave');
    $('language-label').textContent = data.forms.Language1;
    styleButton.textContent = text('itStyle');
    $('styles-legend').textContent = text('itStyle');
    $('sexes-legend').textContent = text('itEitherSex');
    for (const span of stylePanel.querySelectorAll('[data-text]'))
        span.textContent = text(span.dataset.text) || span.dataset.text;
    sortStyles();
    $('unique-label').textContent = text('itUnique');
    $('about-button').textContent = text('itAbout');
    $('options-title').textContent = text('itOptions');
    $('model-label').textContent = text('itModel');
    $('model-description').textContent = text('itModelDescription');
    $('arrange').textContent = text('itArrange');
    slotLists.forEach((select, k) => {
        select.previousElementSibling.firstElementChild.textContent = format('itSlot', k + 1);
    });
    slotDescription.textContent = text('itSlotDescription');
    $('count-label').textContent = text('itCount');
    $('count-description').textContent = text('itCountDescription');
    $('create').textContent = text('itCreate');
    $('stop').textContent = text('ptStop');
    $('names-title').textContent = text('itNames');
    $('names-description').textContent = text('itNamesDescription');
    $('progress').setAttribute('aria-label', text('itProgress'));
    $('copy').textContent = caption('itCopy');
    $('select-all').textContent = caption('itSelectAll');
    $('hear').textContent = caption('itHear');
    $('about-title').textContent = text('itAbout');
    $('artwork').alt = text('itArtwork');
    $('banner').alt = text('itBanner');
    $('about-ok').textContent = data.forms.Button1;
    $('message-ok').textContent = data.forms.Button1;
    $('message-title').textContent = text('itError');
    showSexItems();
    showNamesMade();
    showStyleLoading();
    showHear();
}
$('language').addEventListener('change', () => setLanguage(Number($('language').value)));

// ---- Start

document.title = data.forms.Form1;
$('title').textContent = data.forms.Form1;
['Shqip1', 'English1', 'Fran1'].forEach((name, language) => {
    $(`language-${language}`).textContent = data.forms[name];
});
$('alphabet-0').textContent = data.forms.RadioButton1;
$('alphabet-1').textContent = data.forms.RadioButton2;
$('site').textContent = data.domain;
$('site').href = data.site;
$('about-version').textContent = data.forms.StaticText1;
$('about-environment').textContent = `${data.forms.StaticText2} · ${data.compiler}`;
$('about-copyright').textContent = data.forms.StaticText3;
$('about-contact').textContent = data.contact;
$('about-contact').href = `mailto:${data.contact}`;
$('donate').textContent = data.forms.Button2;
$('donate').href = `${data.site}/donate.html`;
$('model').value = data.forms.Edit1;
$('count').value = data.forms.Edit2;
fillSlotLists();
setLanguage(1);
await workerReady;
performance.mark('korvanel-ready');
$('create').disabled = false;
$('save').disabled = false;
document.body.classList.add('ready');
$('model').focus();
