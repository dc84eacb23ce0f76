// Writes the deployable site: only what a player downloads, every file but
// the page and the service worker under a name that changes with its
// content (NAME.HASH.EXT, cacheable for a year), the page naming them all
// with their sizes, a web app manifest, and .br/.gz copies beside the files
// that get at least 2 % smaller (a resumed download asks for a byte range,
// which the server answers from the file as it is).
//   node make-site.mjs --out SITE --web web/ --runtime DIR --packages DIR --icons DIR
import fs from 'node:fs';
import path from 'node:path';
import crypto from 'node:crypto';
import zlib from 'node:zlib';
import { optionsAndFiles } from './args.mjs';

const { opt } = optionsAndFiles(process.argv.slice(2));
for (const k of ['out', 'web', 'runtime', 'packages', 'icons']) {
  if (!opt[k]) { console.error('usage: make-site.mjs --out SITE --web DIR --runtime DIR --packages DIR --icons DIR'); process.exit(2); }
}
fs.rmSync(opt.out, { recursive: true, force: true });
fs.mkdirSync(opt.out, { recursive: true });
const hash = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
const written = [];
function put(name, bytes, { named = true, compress = true } = {}) {
  const ext = path.extname(name);
  const out = named ? `${path.basename(name, ext)}.${hash(bytes).slice(0, 12)}${ext}` : name;
  fs.writeFileSync(path.join(opt.out, out), bytes);
  if (compress && bytes.length > 512) {
    const br = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
    const gz = zlib.gzipSync(bytes, { level: 9 });
    if (br.length < bytes.length * 0.98) fs.writeFileSync(path.join(opt.out, out + '.br'), br);
    if (gz.length < bytes.length * 0.98) fs.writeFileSync(path.join(opt.out, out + '.gz'), gz);
  }
  written.push(out);
  return { url: out, bytes: bytes.length };
}
const read = (dir, name) => fs.readFileSync(path.join(dir, name));

const index = JSON.parse(read(opt.packages, 'index.json'));
const build = {
  js: put('velmora.js', read(opt.runtime, 'velmora.js')),
  wasm: put('velmora.wasm', read(opt.runtime, 'velmora.wasm')),
  index: put('data-index.json', Buffer.from(JSON.stringify(index))),
  packages: index.packages.map((p) => Object.assign(put(p.name + '.data', read(opt.packages, p.name + '.data'),
                                                        { compress: true }), { name: p.name })),
};
const icons = {};
for (const n of ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png']) icons[n] = put(n, read(opt.icons, n), { compress: false }).url;
const manifest = put('velmora.webmanifest', Buffer.from(JSON.stringify({
  name: 'Velmora: Bridal Make-up & Dress-up',
  short_name: 'Velmora',
  description: "A bride's make-up and dress-up studios.",
  start_url: './',
  scope: './',
  display: 'fullscreen',
  orientation: 'portrait',
  theme_color: '#d9508f',
  background_color: '#f7d6e4',
  icons: [
    { src: icons['icon-192.png'], sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: icons['icon-512.png'], sizes: '512x512', type: 'image/png', purpose: 'any' },
    { src: icons['icon-maskable-512.png'], sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ],
}, null, 1)));
const scripts = {};
for (const n of ['loader.js', 'storage.js', 'page.js']) scripts[n] = put(n, read(opt.web, n)).url;

// The build's name: all its files' names (each names its content).
build.id = hash(written.join('\n')).slice(0, 12);
const escape = (s) => s.replace(/</g, '\\u003c');
let html = read(opt.web, 'index.html').toString();
const fill = { '@build@': escape(JSON.stringify(build)), '@manifest@': manifest.url, '@icon-192@': icons['icon-192.png'],
               '@loader.js@': scripts['loader.js'], '@storage.js@': scripts['storage.js'],
               '@page.js@': scripts['page.js'] };
for (const [k, v] of Object.entries(fill)) html = html.split(k).join(v);
if (/@[a-z0-9.-]+@/.test(html)) { console.error('make-site: a name left unfilled in the page: ' + html.match(/@[a-z0-9.-]+@/)[0]); process.exit(1); }
const kept = written.slice();
put('index.html', Buffer.from(html), { named: false });
const sw = read(opt.web, 'sw.js').toString().replace('@build-id@', build.id).replace('@files@', JSON.stringify(kept));
put('sw.js', Buffer.from(sw), { named: false });

const total = written.reduce((a, f) => a + fs.statSync(path.join(opt.out, f)).size, 0);
console.log(`make-site: ${written.length} files, ${total} bytes, build ${build.id}`);
