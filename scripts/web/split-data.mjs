// Splits the browser build's data in two from records of what the front
// screens ask for (the desktop runner's --opened-files, over play scripts):
//   front   every file a front screen asked for (or the launch, before any
//           screen), and the small settings files hosts read themselves
//           (anything not a picture, sound or particle file): copied to
//           --front, which the build preloads before the game starts
//   later   everything else, packed into one file (--later NAME.data), which
//           the page fetches while the player is on the front screens; its
//           index (each file's path and byte range, the names the game finds
//           in them, the screens a touch on which may lead off the front
//           screens, or with --doors only the named nodes of them, the
//           total bytes) goes in the front files as studio.json
//   node split-data.mjs --data DIR --front DIR --later OUT/studio
//        --screens SplashScreen,HomeScreen,LevelScreen [--doors Screen/node,...]
//        opened.json...
import fs from 'node:fs';
import path from 'node:path';
import { optionsAndFiles } from './args.mjs';

const { opt, files: records } = optionsAndFiles(process.argv.slice(2));
if (!opt.data || !opt.front || !opt.later || !opt.screens || records.length === 0) {
  console.error('usage: split-data.mjs --data DIR --front DIR --later PREFIX --screens A,B opened.json...');
  process.exit(2);
}
const frontScreens = new Set(opt.screens.split(','));
frontScreens.add('');  // asked for at launch, before the first screen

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

const front = new Set(all.filter((r) => !/\.(png|mp3|plist)$/i.test(r)));
const gateways = new Set();
for (const file of records) {
  const rec = JSON.parse(fs.readFileSync(file, 'utf8'));
  for (const f of rec.files) {
    if (!frontScreens.has(f.screen)) continue;
    const r = byName(f.name);
    if (r) front.add(r);  // a name the game asks for in vain is no file of ours
  }
  for (const c of rec.changes) if (frontScreens.has(c.from) && !frontScreens.has(c.to)) gateways.add(c.from);
}

// A screen with doors named holds only for a touch on one of them.
const doors = (opt.doors || '').split(',').filter(Boolean);
for (const screen of [...gateways]) {
  const its = doors.filter((d) => d.startsWith(screen + '/'));
  if (its.length) { gateways.delete(screen); its.forEach((d) => gateways.add(d)); }
}

fs.rmSync(opt.front, { recursive: true, force: true });
let frontBytes = 0;
for (const r of front) {
  fs.mkdirSync(path.dirname(path.join(opt.front, r)), { recursive: true });
  fs.copyFileSync(path.join(opt.data, r), path.join(opt.front, r));
  frontBytes += fs.statSync(path.join(opt.data, r)).size;
}

const later = all.filter((r) => !front.has(r));
const index = { bytes: 0, gateways: [...gateways].sort(), files: [] };
const out = fs.openSync(opt.later + '.data', 'w');
for (const r of later) {
  const bytes = fs.readFileSync(path.join(opt.data, r));
  fs.writeSync(out, bytes);
  index.files.push({ path: r, start: index.bytes, end: index.bytes + bytes.length });
  index.bytes += bytes.length;
}
fs.closeSync(out);
// The names the game would find in the later files (a file shadowed by one
// of the same name earlier in the search paths is never asked for).
index.names = later.map((r) => r.replace(/^particles\//, '')).filter((n, i) => byName(n) === later[i]);
// The index goes first, so the game knows from its start what is to come.
fs.writeFileSync(path.join(opt.front, 'studio.json'), JSON.stringify(index));
console.log(`split-data: ${front.size} files (${frontBytes} bytes) first, ${later.length} (${index.bytes} bytes) later; ` +
            `held on ${index.gateways.join(', ') || 'no screen'}`);
