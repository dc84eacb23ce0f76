// What a run with the studios' data held back or failing must show (the
// driver's browser.json and the run's final dump):
//   late  the game started before the package was in; the wait showed the
//         progress (bytes received of the total); then the package came
//   late-front  the home screens' package held back: the splash waited for
//         it before its time was up, with its progress, then played on
//   fail  the failure was shown on the front screens and, at the wait, with
//         a Retry button, and logged once; Retry fetched it
// and in both, no data file was asked for before its package arrived.
//   node studio-check.mjs RUN_DIR
import fs from 'node:fs';
import path from 'node:path';

const dir = process.argv[2];
const run = JSON.parse(fs.readFileSync(path.join(dir, 'browser.json'), 'utf8'));
const dump = JSON.parse(fs.readFileSync(path.join(dir, 'final.json'), 'utf8'));
const s = run.studio;
const faults = [];
const expect = (ok, what) => { if (!ok) faults.push(what); };
const early = (dump.log || []).filter((l) => /before its package arrived/.test(l));
expect(early.length === 0, 'files asked for early: ' + early.join('; '));
expect(s.page.state === 'in' && s.page.received === s.page.total && s.page.total > 0, 'the package never came in');
expect(run.studioAtStart !== 'in', 'the package was in before the game started');
expect(s.holds.length >= 1, 'the game never waited for the package');
// The first wait for a studio (the splash may have waited for the home screen).
const first = (s.mode === 'late-front' ? s.holds[0] : s.holds.find((h) => /studio/.test(h.text))) || {};
if (s.mode === 'late-front') {
  // The splash leaves by itself after 180 frames: the wait came before.
  const front = s.holds[0] || {};
  expect(front.shown && /^Loading the home screen: 0\.0 \/ \d+\.\d MB$/.test(front.text) && front.frame < 180,
         'the splash did not wait for the home screens: ' + JSON.stringify(front));
} else if (s.mode === 'late') {
  expect(first.shown && /^Loading the studio: 0\.0 \/ \d+\.\d MB$/.test(first.text), 'the wait showed ' + JSON.stringify(first));
  expect(s.page.failures === 0, 'a failure was reported');
} else if (s.mode === 'fail') {
  expect(first.shown && first.retry && /studio could not be loaded \(.*HTTP 404/.test(first.text), 'the failure showed ' + JSON.stringify(first));
  const logged = run.errors.filter((e) => /the studio could not be loaded/.test(e));
  expect(logged.length === 1, `the failure was logged ${logged.length} times`);
  expect(s.covered.length > 0, 'the failure was not on screen before the studio was asked for');
  // The failed package once more, then the next one.
  expect(s.page.failures === 1 && s.server.requests === 3, 'Retry did not fetch the package again once');
}
if (faults.length) { faults.forEach((f) => console.log(f)); process.exit(1); }
console.log(`${s.mode}: waited at frame ${first.frame} (${first.text}), then played on`);
