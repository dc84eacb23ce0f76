// Serves a built site folder (scripts/web-build's site/) over HTTP on
// 127.0.0.1 as a static host should: only files (no listings, nothing
// outside the folder), each with its type; the precompressed copy (.br,
// .gz) the browser accepts; content-named files cacheable for a year and
// the rest (the page, the service worker) revalidated by ETag; byte ranges
// of files sent as they are; and the security headers the page runs under.
// Tests can make chosen files fail, stall or arrive late (faults below).
//   node site-server.mjs DIR [--port N] [--for SECONDS]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8',
};
// The page's own scripts and styles, WebAssembly compiled from its file,
// nothing framed, nothing from elsewhere.
export const CSP = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; " +
  "img-src 'self' data: blob:; connect-src 'self'; worker-src 'self'; manifest-src 'self'; media-src 'self' blob:; " +
  "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
const SECURITY = {
  'Content-Security-Policy': CSP, 'X-Content-Type-Options': 'nosniff', 'Referrer-Policy': 'no-referrer',
  'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Resource-Policy': 'same-origin',
  'Permissions-Policy': 'camera=(), microphone=(), geolocation=()',
};
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;  // content-named: never changes

// faults: a function (file name, request number for that name) returning
// undefined (serve), 'fail' (503), 'missing' (404), 'stall' (headers and
// the first quarter, then nothing), 'cut' (the first half, then the
// connection closed) or a promise (answered once it settles).
export function createSiteServer(root, { faults = () => undefined, log = null } = {}) {
  root = path.resolve(root);
  const counts = new Map();
  return http.createServer(async (req, res) => {
    const send = (status, headers = {}, body = '') => { res.writeHead(status, { ...SECURITY, ...headers }); res.end(body); };
    if (req.method !== 'GET' && req.method !== 'HEAD') { send(405, { Allow: 'GET, HEAD' }); return; }
    let rel;
    try { rel = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch (e) { send(400); return; }
    if (rel === '/') rel = '/index.html';
    const file = path.join(root, rel);
    let stat = null;
    try { stat = file.startsWith(root + path.sep) && !rel.includes('\0') ? fs.statSync(file) : null; } catch (e) {}
    const name = path.basename(file);
    if (!stat || !stat.isFile() || name.startsWith('.') || /\.(br|gz)$/.test(name)) { send(404, { 'Content-Type': 'text/plain' }, 'not found\n'); return; }
    const n = (counts.get(name) || 0) + 1;
    counts.set(name, n);
    if (log) log(req, name, n);
    let fault = faults(name, n, req);
    if (fault && typeof fault.then === 'function') fault = await fault;
    if (fault === 'fail') { send(503, { 'Content-Type': 'text/plain' }, 'unavailable\n'); return; }
    if (fault === 'missing') { send(404, { 'Content-Type': 'text/plain' }, 'not found\n'); return; }

    const headers = {
      'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
      'Cache-Control': HASHED.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`,
    };
    if (!HASHED.test(name) && req.headers['if-none-match'] === headers.ETag) { send(304, { ETag: headers.ETag, 'Cache-Control': headers['Cache-Control'] }); return; }
    // A precompressed copy when the browser takes it (never for a range).
    const accepts = String(req.headers['accept-encoding'] || '');
    let body = file, size = stat.size;
    for (const [enc, ext] of [['br', '.br'], ['gzip', '.gz']]) {
      if (!new RegExp('\\b' + enc + '\\b').test(accepts) || !fs.existsSync(file + ext)) continue;
      headers['Vary'] = 'Accept-Encoding';
      if (req.headers.range) break;
      headers['Content-Encoding'] = enc;
      body = file + ext;
      size = fs.statSync(body).size;
      break;
    }
    let start = 0, end = size - 1, status = 200;
    if (!headers['Content-Encoding']) headers['Accept-Ranges'] = 'bytes';
    const range = !headers['Content-Encoding'] && /^bytes=(\d+)-(\d*)$/.exec(req.headers.range || '');
    if (range) {
      start = Number(range[1]);
      end = range[2] ? Math.min(Number(range[2]), size - 1) : size - 1;
      if (start > end) { send(416, { 'Content-Range': `bytes */${size}` }); return; }
      status = 206;
      headers['Content-Range'] = `bytes ${start}-${end}/${size}`;
    }
    headers['Content-Length'] = end - start + 1;
    res.writeHead(status, { ...SECURITY, ...headers });
    if (req.method === 'HEAD') { res.end(); return; }
    const length = end - start + 1;
    if (fault === 'stall' || fault === 'cut') {
      // Part of the body, then nothing (the request hangs) or a cut.
      const part = Math.floor(length * (fault === 'stall' ? 0.25 : 0.5));
      const stream = fs.createReadStream(body, { start, end: start + Math.max(part, 1) - 1 });
      stream.on('data', (c) => res.write(c));
      stream.on('end', () => { if (fault === 'cut') res.destroy(); });
      return;
    }
    fs.createReadStream(body, { start, end }).pipe(res);
  });
}

// From the command line (make serve-web).
if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const argv = process.argv.slice(2);
  const opt = (k) => { const i = argv.indexOf('--' + k); return i >= 0 ? argv[i + 1] : undefined; };
  const dir = argv.find((a, i) => !a.startsWith('--') && !(i > 0 && argv[i - 1].startsWith('--')));
  if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
    console.error('usage: site-server.mjs DIR [--port N] [--for SECONDS]   (DIR holds index.html: make web)');
    process.exit(2);
  }
  const server = createSiteServer(dir);
  server.listen(Number(opt('port') || 8080), '127.0.0.1', () => {
    console.log(`web-serve: http://127.0.0.1:${server.address().port}/ serves ${path.resolve(dir)} (Ctrl-C stops)`);
  });
  if (opt('for')) setTimeout(() => { server.close(); process.exit(0); }, Number(opt('for')) * 1000).unref();
}
