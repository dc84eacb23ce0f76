// Compares the browser's state dumps with the desktop runner's: scene, time,
// frame, transition, state, settings, tree and files must be equal (numbers
// to 1e-4, as both print floats from the same arithmetic); screenshots are
// compared by mean and worst-pixel-area difference when a PNG decoder is
// given (the page's Chromium), see web-check. Prints every difference.
//   node compare.mjs DESKTOP_DIR BROWSER_DIR name.json...
import fs from 'node:fs';
import path from 'node:path';

const [desk, web, ...names] = process.argv.slice(2);
const KEYS = ['scene', 'time', 'frame', 'transition', 'state', 'settings', 'files', 'tree'];
let differences = 0;
function diff(a, b, where) {
  if (differences > 40) return;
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
function report(where, a, b) {
  ++differences;
  console.log(`  ${where}: desktop ${JSON.stringify(a)?.slice(0, 120)} browser ${JSON.stringify(b)?.slice(0, 120)}`);
}
for (const name of names) {
  const before = differences;
  const a = JSON.parse(fs.readFileSync(path.join(desk, name), 'utf8'));
  const b = JSON.parse(fs.readFileSync(path.join(web, name), 'utf8'));
  for (const k of KEYS) diff(a[k], b[k], `${name}:${k}`);
  console.log(`${differences === before ? 'same' : 'DIFFERENT'}: ${name}`);
}
process.exit(differences ? 1 : 0);
