// Checks a browser run that lost its WebGL context (drive.mjs
// --lose-context-after N --lose-context-for-good): while the context was
// gone the game took no steps; after the restore it started over (the tour
// that followed is compared with the desktop's elsewhere); a page on its own
// frames that never got its context back stopped asking for frames; and
// nothing was logged as an error, the loss itself once.
//   node context-check.mjs BROWSER_DIR
import fs from 'node:fs';
import path from 'node:path';

const dir = process.argv[2];
const run = JSON.parse(fs.readFileSync(path.join(dir, 'browser.json'), 'utf8'));
const final = JSON.parse(fs.readFileSync(path.join(dir, 'final.json'), 'utf8'));
const problems = [];
const expect = (ok, what) => { if (!ok) problems.push(what); };
const aboutLoss = (lines) => lines.filter((l) => /WebGL context was lost/.test(l));

const loss = run.contextLoss;
expect(loss, 'no context loss was played');
if (loss) {
  expect(loss.frameAtLoss > 0, `the loss came before any frame (${loss.frameAtLoss})`);
  expect(loss.stepWhileLost, 'stepping while the context was lost ended the game');
  expect(loss.frameWhileLost === loss.frameAtLoss,
         `frames ran without a context: ${loss.frameAtLoss} -> ${loss.frameWhileLost}`);
  expect(loss.frameAfterRestore === 0, `the game did not start over on the restored context (frame ${loss.frameAfterRestore})`);
}
expect(run.errors.length === 0, `errors logged: ${JSON.stringify(run.errors)}`);
expect(aboutLoss(run.printed).length === 1, `lines about the loss on the console: ${JSON.stringify(aboutLoss(run.printed))}`);
expect(aboutLoss(final.log).length === 1, `lines about the loss in the game's log: ${JSON.stringify(aboutLoss(final.log))}`);

const gone = run.lostForGood;
expect(gone, 'no loss without a restore was played');
if (gone) {
  expect(gone.frameLater === gone.frameAtLoss, `frames ran with the context gone: ${gone.frameAtLoss} -> ${gone.frameLater}`);
  expect(gone.requestsLater - gone.requestsAtLoss <= 1,
         `the page kept asking for frames: ${gone.requestsLater - gone.requestsAtLoss} more`);
  expect(gone.errors.length === 0, `errors logged with the context gone: ${JSON.stringify(gone.errors)}`);
  expect(aboutLoss(gone.log).length === 1, `lines about the loss in its log: ${JSON.stringify(aboutLoss(gone.log))}`);
}
if (problems.length) {
  problems.forEach((p) => console.log('  ' + p));
  process.exit(1);
}
console.log(`steps wait while lost (frame ${loss.frameAtLoss}), the game starts over on the restore, ` +
            `a page never restored waits (${gone.requestsLater - gone.requestsAtLoss} frame requests in 60 frames), one line about each loss`);
