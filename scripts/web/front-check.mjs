// The packages before the studios' must hold every file a front screen asks for: the
// desktop runner's records (--opened-files) of play scripts on the front
// screens against the first package's file list in the data index.
// Prints what is missing; exit status 1 when something is.
//   node front-check.mjs --index index.json --screens A,B [--drop NAME] opened.json...
// --drop takes one file out of the package's list (the check's own test).
import fs from 'node:fs';
import { optionsAndFiles } from './args.mjs';

const { opt, files: records } = optionsAndFiles(process.argv.slice(2));
const screens = new Set(opt.screens.split(','));
screens.add('');
// The packages before the studios' (the splash's, the home screens').
const packages = JSON.parse(fs.readFileSync(opt.index, 'utf8')).packages;
const packaged = new Set(packages.filter((p) => !/^(makeup|dressup)$/.test(p.name)).flatMap((p) => p.files.map((f) => f.path)));
if (opt.drop) packaged.delete(opt.drop);
if (packaged.size === 0) { console.log('no file list in ' + opt.index); process.exit(1); }
// The game's search paths: the data folder, then its particles folder.
const found = (name) => packaged.has(name) || packaged.has('particles/' + name);
const missing = new Map();
const asked = new Set();
for (const file of records) {
  for (const f of JSON.parse(fs.readFileSync(file, 'utf8')).files) {
    if (!screens.has(f.screen)) continue;
    asked.add(f.name);
    if (!found(f.name)) missing.set(f.name, f.screen || 'the launch');
  }
}
for (const [name, screen] of missing) console.log(`${name} (asked for by ${screen}) is not in the packages before the studios'`);
if (missing.size) process.exit(1);
console.log(`the ${asked.size} files the front screens ask for are all in the packages before the studios' (${packaged.size} files)`);
