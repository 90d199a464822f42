// SPDX-License-Identifier: GPL-3.0-or-later
// Serves the built page (build-web/page) on 127.0.0.1, as any static host would: browsers fetch
// no WebAssembly from file://. Run as a program it prints the address and serves until stopped;
// the tests import serve() and close it themselves.
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.txt': 'text/plain; charset=utf-8',
    '.gz': 'application/gzip', // the built-in styles' files, unpacked by the page
};

export function serve(folder, port = 0) {
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        const file = join(folder, normalize(path === '/' ? '/index.html' : path));
        try {
            const info = await stat(file);
            if (!file.startsWith(folder) || !info.isFile())
                throw new Error('not a file of the page');
            response.writeHead(200, {
                'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream',
                'Last-Modified': info.mtime.toUTCString(),
            });
            createReadStream(file).pipe(response);
        } catch {
            response.writeHead(404, { 'Content-Type': 'text/plain' });
            response.end('Not found\n');
        }
    });
    return new Promise((resolve) => {
        server.listen(port, '127.0.0.1', () => {
            resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
        });
    });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const [folder, port = '8080'] = process.argv.slice(2);
    const { url } = await serve(normalize(folder), Number(port));
    console.log(`Korvanel's page: ${url} (Ctrl+C stops)`);
}
