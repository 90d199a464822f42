// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's WebAssembly module (src/web/WebEngine.cpp) as JavaScript calls, for the page's
// main thread and its worker alike.
import KorvanelModule from './korvanel.js';

// The style code of the list of one's own; -1 is letters at random, 0 on the built-in styles.
export const kOwnListStyle = -2;

// wasm: the compiled WebAssembly.Module, which the page compiles once for its worker too.
export async function loadEngine(wasm) {
    const module = await KorvanelModule({
        instantiateWasm(imports, receive) {
            WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm));
            return {};
        },
    });
    const slotCount = 13;

    // Calls fn with the text as a UTF-8 string in the module's memory.
    function withString(text, fn) {
        const size = module.lengthBytesUTF8(text) + 1;
        const pointer = module._malloc(size);
        try {
            module.stringToUTF8(text, pointer, size);
            return fn(pointer);
        } finally {
            module._free(pointer);
        }
    }
    function slots() {
        const at = module._korvanel_slots() >> 2;
        return module.HEAP32.subarray(at, at + slotCount);
    }

    return {
        pageData: () => JSON.parse(module.UTF8ToString(module._korvanel_page_data())),
        // The slot values (-1 none, 0 empty, 1 vowel, 2 consonant) a model name gives.
        arrange(model, alphabet) {
            withString(model, (pointer) => module._korvanel_arrange(pointer, alphabet));
            return Array.from(slots());
        },
        // Hands in a built-in style's file, unpacked: false when the bytes are not its file.
        handInStyle(style, bytes) {
            const pointer = module._malloc(Math.max(bytes.length, 1));
            try {
                module.HEAPU8.set(bytes, pointer);
                return module._korvanel_hand_in_style(style, pointer, bytes.length) === 1;
            } finally {
                module._free(pointer);
            }
        },
        // Describes the job to run or check; returns the pattern's length, -1 when its built-in
        // style has not been handed in, and the slots as the lists should show them now.
        job({ slotValues, alphabet, count, style, sex, unique }) {
            slots().set(slotValues);
            const length = module._korvanel_job(alphabet, count, style, sex, unique ? 1 : 0);
            return { length, slotValues: Array.from(slots()) };
        },
        // null when the job can run; otherwise why not.
        check() {
            switch (module._korvanel_check()) {
            case 1:
                return { tooManyUnique: true, most: module._korvanel_most() };
            case 2:
                return { tooLarge: true, needed: module._korvanel_needed() };
            default:
                return null;
            }
        },
        // Reads a list of names of one's own: its TNameListError and the line that is not UTF-8.
        readList(bytes) {
            const pointer = module._malloc(Math.max(bytes.length, 1));
            try {
                module.HEAPU8.set(bytes, pointer);
                const error = module._korvanel_read_list(pointer, bytes.length);
                return { error, line: module._korvanel_list_line() };
            } finally {
                module._free(pointer);
            }
        },
        prepare: () => module._korvanel_prepare(),
        runStart: (seed) => withString(seed ?? '', (pointer) => module._korvanel_run_start(pointer)),
        // Up to count more names, as new buffers the caller may hand on: status 0 made, 1 new names
        // ran out, 2 memory ran out.
        runPiece(count) {
            const status = module._korvanel_run_piece(count);
            if (status === 2)
                return { status };
            const text = module._korvanel_piece_text();
            const size = module._korvanel_piece_size();
            const lines = module._korvanel_piece_lines() >> 2;
            const lineCount = module._korvanel_piece_line_count();
            return {
                status,
                bytes: module.HEAPU8.slice(text, text + size),
                starts: module.HEAPU32.slice(lines, lines + lineCount),
            };
        },
        runEnd: () => module._korvanel_run_end(),
    };
}
