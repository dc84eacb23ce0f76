// Compares the browser's state dumps with the desktop runner's: scene, time,
// frame, transition, state, settings, tree and files must be equal (numbers
// to 1e-4 relative). A saved picture's byte count follows its pixels, which
// two rasterisers draw a little differently, so files compare by name and
// size and their pixels, like the screenshots, by the driver's measures
// (--shots browser.json): mean channel difference and share of pixels off.
// The measured "timing" section cannot be equal, but it must be there in the
// desktop's form: every frame so far measured, its longest one within them.
// Prints every difference; exit status 1 when there is one.
//   node compare.mjs DESKTOP_DIR BROWSER_DIR [--shots FILE] name.json...
import fs from 'node:fs';
import path from 'node:path';

const argv = process.argv.slice(2);
const [desk, web] = argv;
let names = argv.slice(2), shotsFile = null;
if (names[0] === '--shots') { shotsFile = names[1]; names = names.slice(2); }
const MAX_MEAN = 2.0, MAX_OFF = 0.005;
const KEYS = ['scene', 'time', 'frame', 'transition', 'state', 'settings', 'files', 'tree'];
let differences = 0;
function diff(a, b, where) {
  if (differences > 40) return;
  if (/:files\..+\.bytes$/.test(where)) return;
  if (typeof a === 'number' && typeof b === 'number') {
    if (Math.abs(a - b) > 1e-4 * Math.max(1, Math.abs(a))) report(where, a, b);
    return;
  }
  if (Array.isArray(a) && Array.isArray(b)) {
    if (a.length !== b.length) return report(where + '.length', a.length, b.length);
    a.forEach((x, i) => diff(x, b[i], `${where}[${i}]`));
    return;
  }
  if (a && b && typeof a === 'object' && typeof b === 'object') {
    for (const k of new Set([...Object.keys(a), ...Object.keys(b)])) {
      if (!(k in a) || !(k in b)) report(`${where}.${k}`, a[k], b[k]);
      else diff(a[k], b[k], `${where}.${k}`);
    }
    return;
  }
  if (a !== b) report(where, a, b);
}
function checkTiming(desktop, dump, where) {
  const t = dump.timing || {};
  const keys = (o) => JSON.stringify(Object.keys(o || {}));
  if (keys(t) !== keys(desktop)) return report(where + ' keys', keys(desktop), keys(t));
  const sane = t.frames === dump.frame && t.mean_ms > 0 && t.max_ms >= t.mean_ms && t.p99_ms <= t.max_ms &&
    t.max_frame >= 1 && t.max_frame <= t.frames && typeof t.max_scene === 'string' && t.max_scene !== '';
  if (!sane) report(where, `every one of ${dump.frame} frames measured`, t);
}
function report(where, a, b) {
  ++differences;
  console.log(`  ${where}: desktop ${JSON.stringify(a)?.slice(0, 120)} browser ${JSON.stringify(b)?.slice(0, 120)}`);
}
for (const name of names) {
  const before = differences;
  const a = JSON.parse(fs.readFileSync(path.join(desk, name), 'utf8'));
  const b = JSON.parse(fs.readFileSync(path.join(web, name), 'utf8'));
  for (const k of KEYS) diff(a[k], b[k], `${name}:${k}`);
  checkTiming(a.timing, b, `${name}:timing`);
  console.log(`${differences === before ? 'same' : 'DIFFERENT'}: ${name}`);
}
if (shotsFile) {
  const shots = JSON.parse(fs.readFileSync(shotsFile, 'utf8')).shots || [];
  if (!shots.length) report('screenshots', 'some', 'none');
  for (const s of shots) {
    const ok = !s.missing && s.mean <= MAX_MEAN && s.off <= MAX_OFF;
    if (!ok) report(`picture ${s.name}`, `mean <= ${MAX_MEAN}, off <= ${MAX_OFF}`, s);
    else console.log(`close: ${s.name} (mean ${s.mean.toFixed(3)}, off ${(100 * s.off).toFixed(3)} %)`);
  }
}
process.exit(differences ? 1 : 0);
