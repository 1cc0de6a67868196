// A static file server on 127.0.0.1 for the page tests: serves one folder, records
// every request, and stops when asked (the network cut of the offline test). With
// lastModified, every file is sent as last changed then, with no Cache-Control, as a
// plain host sends old files; setRoot serves another folder from then on (a new version).
// With gzip, files go compressed to a browser that takes it, as most hosts send them.
import { createServer } from 'node:http';
import { gzipSync } from 'node:zlib';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

export async function serveFolder(root, { lastModified, gzip } = {}) {
  const requests = [];
  // Compressed once per content, as hosts keep them: compressing the module on every
  // request would hold up every other response of a first visit.
  const gzipped = new Map();
  const compressed = (file, body) => {
    const kept = gzipped.get(file);
    if (kept && kept.body.equals(body)) return kept.gzip;
    const entry = { body, gzip: gzipSync(body) };
    gzipped.set(file, entry);
    return entry.gzip;
  };
  const server = createServer(async (request, response) => {
    requests.push(request.url);
    const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(normalize(root))) {
      response.writeHead(403).end();
      return;
    }
    try {
      let body = await readFile(file);
      const headers = { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream' };
      if (lastModified) headers['Last-Modified'] = lastModified.toUTCString();
      if (gzip && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = compressed(file, body);
        headers['Content-Encoding'] = 'gzip';
      }
      response.writeHead(200, headers).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    setRoot: folder => { root = folder; },
    close: () => new Promise(resolve => { server.closeAllConnections(); server.close(resolve); }),
  };
}
