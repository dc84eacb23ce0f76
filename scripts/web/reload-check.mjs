// After a reload the browser's dump has the settings and the saved pictures
// of the run before it, and the run offered a 768 x 1024 PNG to share.
//   node reload-check.mjs BROWSER_RUN_DIR
import fs from 'node:fs';
import path from 'node:path';

const dir = process.argv[2];
const read = (n) => JSON.parse(fs.readFileSync(path.join(dir, n), 'utf8'));
const before = read('final.json'), after = read('after-reload.json'), run = read('browser.json');
const problems = [];
if (JSON.stringify(before.settings) !== JSON.stringify(after.settings))
  problems.push(`settings ${JSON.stringify(before.settings)} came back as ${JSON.stringify(after.settings)}`);
const pictures = Object.keys(before.files || {});
if (pictures.length < 2) problems.push(`only ${pictures.length} saved picture(s) before the reload`);
for (const p of pictures)
  if (JSON.stringify(before.files[p]) !== JSON.stringify((after.files || {})[p])) problems.push(`picture ${p} did not come back`);
const offer = (run.shared || []).find((s) => s.type === 'image/png' && s.width === 768 && s.height === 1024);
if (!offer) problems.push('no 768 x 1024 PNG was offered to share');
if (problems.length) { console.log(problems.join('\n')); process.exit(1); }
console.log(`settings ${JSON.stringify(after.settings)} and ${pictures.join(', ')} back; shared ${offer.name}`);
