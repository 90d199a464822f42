// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the names of a run off the page's main thread, piece by piece: each piece is handed to the
// page as it is made, and the next made when the page asks for it, so that Stop ends a run within
// a piece, keeping the names made.
import { loadEngine } from './engine.js';
// Named here too, so that the worker fetches it beside engine.js rather than after it.
import './korvanel.js';

const kPieceMs = 12; // a piece's time, which bounds how long Stop waits
const kFirstPiece = 1024;
const kLargestPiece = 1 << 20;

// The page's compiled module comes first; the worker's messages wait until it is loaded.
let engine = null;
let queue = new Promise((resolve) => {
    onmessage = ({ data }) => {
        if (data.type === 'wasm')
            resolve(loadEngine(data.module).then((loaded) => {
                engine = loaded;
                onmessage = receive;
                postMessage({ type: 'ready' });
            }));
    };
});

// The run going on: the page asks for each piece once it has the last, so that Stop, which asks
// for none, ends a run within a piece.
let run = null;

function start(message) {
    // The page hands a built-in style in before its first run; letters at random in its place
    // would be names of another style.
    if (engine.job(message.job).length < 0) {
        postMessage({ type: 'end', made: 0, styleMissing: true });
        return;
    }
    if (engine.runStart(message.seed) !== 0) {
        postMessage({ type: 'end', made: 0, outOfMemory: true });
        return;
    }
    run = { count: message.job.count, made: 0, piece: kFirstPiece };
    more();
}

function end(how) {
    engine.runEnd();
    postMessage({ type: 'end', made: run.made, ...how });
    run = null;
}

function more() {
    if (!run)
        return;
    const count = Math.min(run.piece, run.count - run.made);
    const started = performance.now();
    const result = engine.runPiece(count);
    const took = performance.now() - started;
    if (result.status === 2) {
        end({ outOfMemory: true });
        return;
    }
    run.made += result.starts.length;
    postMessage({ type: 'names', bytes: result.bytes, starts: result.starts, made: run.made },
        [result.bytes.buffer, result.starts.buffer]);
    if (result.status === 1) {
        end({ exhausted: true });
    } else if (run.made >= run.count) {
        end({});
    } else {
        const fitting = Math.round(count * kPieceMs / Math.max(took, 0.1));
        run.piece = Math.max(256, Math.min(kLargestPiece, run.piece * 4, fitting));
    }
}

function receive({ data }) {
    switch (data.type) {
    case 'more':
        queue = queue.then(more);
        return;
    case 'stop':
        queue = queue.then(() => run && end({ stopped: true }));
        return;
    case 'style':
        queue = queue.then(() => engine.handInStyle(data.style, new Uint8Array(data.bytes)));
        return;
    case 'list':
        queue = queue.then(() => engine.readList(new Uint8Array(data.bytes)));
        return;
    case 'prepare':
        // Learns the style's model while the page waits for Create.
        queue = queue.then(() => {
            if (engine.job(data.job).length >= 0)
                engine.prepare();
        });
        return;
    case 'run':
        queue = queue.then(() => start(data));
        return;
    }
}
