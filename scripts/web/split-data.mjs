// Splits the browser build's data into packages, in the order the game
// needs them, from records of what each screen asks for (the desktop
// runner's --opened-files, over play scripts):
//   --stages first:SplashScreen,HomeScreen,LevelScreen/makeup:MakeUpView/...
// Each stage's package holds the files first asked for on its screens; the
// first also every file asked for at the launch and the small settings
// files hosts read themselves (anything not a picture, sound or particle
// file); the last also the files no record asked for. A file whose bytes
// equal an earlier one's is stored once (both names point at the bytes);
// a file shadowed by a same-named one earlier in the game's search paths
// is never asked for and is left out. A gateway screen left after the same
// number of frames in every record (a splash's timer) is also written as
// SCREEN@FRAMES, for a hold before the game leaves it by itself. With
// --doors STAGE=Screen/node,... a gateway screen that has doors named holds
// for that stage only on a touch on its doors (the level screen's studio
// choices; its home button never waits). Writes OUT/NAME.data for each stage
// and OUT/index.json: for each package its files (path and byte range),
// the names the game finds in it, its gateways (the screens from which a
// screen change leads to the package's screens) and its bytes.
//   node split-data.mjs --data DIR --out DIR --stages STAGES [--doors DOORS] opened.json...
import fs from 'node:fs';
import path from 'node:path';
import crypto from 'node:crypto';
import { optionsAndFiles } from './args.mjs';

const { opt, files: records } = optionsAndFiles(process.argv.slice(2));
if (!opt.data || !opt.out || !opt.stages || records.length === 0) {
  console.error('usage: split-data.mjs --data DIR --out DIR --stages NAME:A,B/NAME:C... ' +
                '[--doors STAGE=Screen/node,...] opened.json...');
  process.exit(2);
}
const stages = opt.stages.split('/').map((s) => {
  const [name, screens] = s.split(':');
  return { name, screens: new Set(screens.split(',')) };
});
stages[0].screens.add('');  // asked for at launch, before the first screen
const stageOf = (screen) => stages.findIndex((s) => s.screens.has(screen));

// Every data file, by its path under the data folder.
const all = [];
(function walk(dir, rel) {
  for (const e of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const r = rel ? rel + '/' + e.name : e.name;
    if (e.isDirectory()) walk(path.join(dir, e.name), r);
    else if (e.isFile()) all.push(r);
  }
})(opt.data, '');
// The game's search paths: the data folder, then its particles folder.
const byName = (name) => [name, 'particles/' + name].find((r) => all.includes(r));
const reachable = all.filter((r) => byName(r.replace(/^particles\//, '')) === r);

const stage = new Map();  // path -> the earliest stage asking for it
for (const r of reachable) if (!/\.(png|mp3|plist)$/i.test(r)) stage.set(r, 0);
const gateways = stages.map(() => new Set());
const stays = new Map();  // 'stage screen' -> frames on the screen before each change to the stage
for (const file of records) {
  const rec = JSON.parse(fs.readFileSync(file, 'utf8'));
  for (const f of rec.files) {
    const r = byName(f.name), k = stageOf(f.screen);
    if (r && k >= 0 && !(stage.get(r) <= k)) stage.set(r, k);  // a name asked for in vain is no file of ours
  }
  let entered = 0;
  for (const c of [...rec.changes].sort((a, b) => a.frame - b.frame)) {
    const from = stageOf(c.from), to = stageOf(c.to);
    if (from >= 0 && to > from) {
      gateways[to].add(c.from);
      const key = to + ' ' + c.from;
      stays.set(key, (stays.get(key) || []).concat([c.frame - entered]));
    }
    entered = c.frame;
  }
}
// A gateway left after the same number of frames in every record leaves by
// itself (a timer): the game is held a little before that many frames too.
for (const [key, frames] of stays) {
  const [to, screen] = key.split(' ');
  if (frames.length >= 2 && frames.every((f) => f === frames[0])) gateways[Number(to)].add(screen + '@' + frames[0]);
}
// A screen with doors named holds for a stage only on its doors to it; one
// with no door named to a stage that it leads to keeps holding whole.
const doors = (opt.doors || '').split(',').filter(Boolean).map((d) => {
  const [name, door] = d.split('=');
  const k = stages.findIndex((s) => s.name === name);
  if (k < 0 || !door || !door.includes('/')) { console.error(`split-data: a door "${d}" of no stage`); process.exit(2); }
  return { stage: k, screen: door.slice(0, door.indexOf('/')), door };
});
gateways.forEach((g, k) => {
  for (const screen of [...g]) {
    const its = doors.filter((d) => d.stage === k && d.screen === screen);
    if (its.length) { g.delete(screen); its.forEach((d) => g.add(d.door)); }
  }
});
for (const r of reachable) if (!stage.has(r)) stage.set(r, stages.length - 1);

fs.mkdirSync(opt.out, { recursive: true });
const index = { packages: [] };
const seen = new Map();  // content hash -> [package, start, end]
stages.forEach((s, k) => {
  const pkg = { name: s.name, bytes: 0, gateways: [...gateways[k]].sort(), files: [], names: [] };
  const out = fs.openSync(path.join(opt.out, s.name + '.data'), 'w');
  for (const r of reachable.filter((p) => stage.get(p) === k)) {
    const bytes = fs.readFileSync(path.join(opt.data, r));
    const hash = crypto.createHash('sha256').update(bytes).digest('hex');
    const same = seen.get(hash);
    if (same && same[0] === k) {
      pkg.files.push({ path: r, start: same[1], end: same[2] });
    } else {
      fs.writeSync(out, bytes);
      pkg.files.push({ path: r, start: pkg.bytes, end: pkg.bytes + bytes.length });
      seen.set(hash, [k, pkg.bytes, pkg.bytes + bytes.length]);
      pkg.bytes += bytes.length;
    }
    pkg.names.push(r.replace(/^particles\//, ''));
  }
  fs.closeSync(out);
  index.packages.push(pkg);
});
fs.writeFileSync(path.join(opt.out, 'index.json'), JSON.stringify(index));
console.log('split-data: ' + index.packages.map((p) => `${p.name} ${p.files.length} files ${p.bytes} bytes` +
            (p.gateways.length ? ` (held on ${p.gateways.join(', ')})` : '')).join('; '));
