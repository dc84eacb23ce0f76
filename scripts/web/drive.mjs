// Plays a play script in headless Chromium against the browser build, with
// real input: mouse or touch events dispatched through the browser's input
// pipeline, which the page turns into pointer events and touches. Writes the
// script's screenshots and dumps under --out like the desktop runner.
// The studios' data package can be held back (--studio late: answered only
// once the game waits for it, after a screenshot of the wait) or fail once
// (--studio fail: a 404, then the page's Retry button is pressed); or the
// home screens' package held back (--studio late-front: the splash waits).
//   node drive.mjs --site DIR --script FILE --out DIR --input mouse|touch
//                  --profile desktop|phone [--date YYYY-MM-DD] [--reload-check]
//                  [--studio late|fail|late-front] [--offline]
//                  [--lose-context-after N] [--lose-context-for-good]
// --offline: the page is loaded once, kept by its service worker, and the
// script played after a reload with the network gone.
// --lose-context-after N: the script's first N lines are played, the WebGL
// context is lost and restored (the game starts over), then the whole script.
// --lose-context-for-good: at the end, a page playing on its own loses its
// context with no restore; what it then does is written to browser.json.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

// The driver package lives in the web cache (scripts/web-check installs it there).
const require = createRequire(path.join(process.env.VELMORA_NODE_MODULES || '.', 'x.js'));
const { chromium } = require('playwright-core');
const { createSiteServer } = await import('./site-server.mjs');

const args = Object.fromEntries(process.argv.slice(2).reduce((acc, a, i, all) => {
  if (a.startsWith('--')) acc.push([a.slice(2), all[i + 1] && !all[i + 1].startsWith('--') ? all[i + 1] : true]);
  return acc;
}, []));
const profiles = {
  desktop: { viewport: { width: 768, height: 1024 }, deviceScaleFactor: 1, hasTouch: true },
  phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
};
const profile = profiles[args.profile || 'desktop'];
const touch = args.input === 'touch';
const outDir = args.out;
fs.mkdirSync(outDir, { recursive: true });

const studioMode = args.studio || 'normal';
const studioLog = { requests: 0, answered: 0 };
let releaseStudio = null;
const studioReleased = new Promise((resolve) => { releaseStudio = resolve; });
// The studios' packages: held back until the game waits (late), or the
// first of them failing once (fail).
const studioFile = (name) => /^(makeup|dressup)\.[0-9a-f]+\.data$/.test(name);
let serverRequests = 0;
function faults(name, n) {
  ++serverRequests;
  if (studioMode === 'late-front' && /^front\.[0-9a-f]+\.data$/.test(name)) {
    ++studioLog.requests;
    return studioReleased.then(() => { ++studioLog.answered; });
  }
  if (!studioFile(name) || studioMode === 'late-front') return undefined;
  ++studioLog.requests;
  if (studioMode === 'fail' && studioLog.requests === 1) return 'missing';
  if (studioMode === 'late') return studioReleased.then(() => { ++studioLog.answered; });
  ++studioLog.answered;
  return undefined;
}
function serve(root) {
  const server = createSiteServer(root, { faults });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function parse(text) {
  return text.split('\n').map((l) => l.replace(/#.*/, '').trim()).filter(Boolean).map((l) => l.split(/\s+/));
}

const server = await serve(path.resolve(args.site));
const url = `http://127.0.0.1:${server.address().port}/index.html?test${args.date ? '&date=' + args.date : ''}`;
const launchArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: launchArgs });
const context = await browser.newContext(profile);
const page = await context.newPage();
const errors = [], warnings = [], printed = [];
page.on('pageerror', (e) => errors.push(String(e)));
page.on('console', (m) => {
  if (m.type() === 'error') errors.push(m.text());
  else if (m.type() === 'warning') warnings.push(m.text());
  else printed.push(m.text());
});
const cdp = await context.newCDPSession(page);

async function open() {
  const t0 = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.velmora && window.velmora.ready, null, { timeout: 120000 });
  return Date.now() - t0;
}

const interval = 1 / 60;
const framesFor = (s) => (s > 0 ? Math.ceil(s / interval - 1e-6) : 0);
const step = (n) => page.evaluate((n) => window.velmora.step(n), n);
let ended = false;
const holds = [];
const covered = [];  // shots taken with the studio card over the game
// The game waits for the studios' data: what the page shows then, the
// package let through (or Retry pressed after a failure), then the wait's end.
async function waitForStudio() {
  const seen = await page.evaluate(() => {
    const card = document.getElementById('studio');
    const retry = document.getElementById('studio-retry');
    return { shown: getComputedStyle(card).display !== 'none', text: document.getElementById('studio-text').textContent,
             retry: getComputedStyle(retry).display !== 'none', state: window.velmora.page.studio.state };
  });
  seen.frame = JSON.parse(await page.evaluate(() => window.velmora.dump())).frame;
  holds.push(seen);
  if (holds.length === 1) await page.screenshot({ path: path.join(outDir, 'studio-wait.png'), timeout: 180000 });
  releaseStudio();
  if (seen.retry) {
    // A player lifts the finger before pressing Retry; the game takes that
    // up a frame after the down once it plays on, as the script has it.
    if (pressed) { await pointer(2, ...pressed); liftedEarly = true; }
    const box = await page.locator('#studio-retry').boundingBox();
    const x = box.x + box.width / 2, y = box.y + box.height / 2;
    if (touch) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 0 }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    } else {
      await page.mouse.click(x, y);
    }
  }
  await page.waitForFunction(() => !window.velmora.page.studio.held, null, { timeout: 120000 });
}
async function frames(n) {
  if (ended || n <= 0) return;
  let r = await step(n);
  if (r === 2) { await waitForStudio(); r = await step(n); }
  if (!r) ended = true;
}
let pressed = null, liftedEarly = false;
async function pointer(phase, x, y) {
  if (phase === 2 && liftedEarly) { liftedEarly = false; return; }
  pressed = phase === 2 ? null : [x, y];
  const [px, py] = await page.evaluate(([x, y]) => window.velmora.toPage(x, y), [x, y]);
  if (touch) {
    const type = ['touchStart', 'touchMove', 'touchEnd'][phase];
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: phase === 2 ? [] : [{ x: px, y: py, id: 0 }] });
  } else {
    const type = ['mousePressed', 'mouseMoved', 'mouseReleased'][phase];
    await cdp.send('Input.dispatchMouseEvent', { type, x: px, y: py, button: 'left', buttons: phase === 2 ? 0 : 1, clickCount: 1 });
  }
}

async function play(file, lines = Infinity) {
  for (const [cmd, ...a] of parse(fs.readFileSync(file, 'utf8')).slice(0, lines)) {
    if (ended) break;
    const n = a.map(Number);
    switch (cmd) {
      case 'wait': await frames(framesFor(n[0])); break;
      case 'frames': await frames(n[0]); break;
      case 'down': await pointer(0, n[0], n[1]); break;
      case 'move': await pointer(1, n[0], n[1]); break;
      case 'up': await pointer(2, n[0], n[1]); break;
      case 'tap': await pointer(0, n[0], n[1]); await frames(1); await pointer(2, n[0], n[1]); await frames(1); break;
      case 'drag': {
        await pointer(0, n[0], n[1]); await frames(1);
        const k = Math.max(1, framesFor(n[4]));
        for (let i = 1; i <= k; ++i) {
          const f = Math.fround(i / k);
          await pointer(1, Math.fround(n[0] + (n[2] - n[0]) * f), Math.fround(n[1] + (n[3] - n[1]) * f));
          await frames(1);
        }
        await frames(1); await pointer(2, n[2], n[3]);
        break;
      }
      case 'key':
        if (a[0] === 'back') await page.keyboard.press('Escape');
        else await page.evaluate((c) => window.velmora.key(c), n[0]);
        break;
      case 'background': await page.evaluate(() => window.velmora.background()); break;
      case 'foreground': await page.evaluate(() => window.velmora.foreground()); break;
      case 'date': await page.evaluate((d) => window.velmora.setDate(d), a[0]); break;
      // The frame as the game drew it (its drawing buffer, the design size on
      // every profile), compared with the desktop runner's. The page's card
      // about the studios' data (a failed download) lies over the game: the
      // page as seen is saved beside it.
      case 'shot': {
        const card = await page.evaluate(() => getComputedStyle(document.getElementById('studio')).display !== 'none');
        if (card) {
          covered.push(a[0]);
          await page.screenshot({ path: path.join(outDir, 'seen-' + a[0]), timeout: 180000 });
        }
        const picture = await page.evaluate(() => window.velmora.picture());
        fs.writeFileSync(path.join(outDir, a[0]), Buffer.from(picture.split(',')[1], 'base64'));
        break;
      }
      case 'dump': fs.writeFileSync(path.join(outDir, a[0]), await page.evaluate(() => window.velmora.dump())); break;
      default: throw new Error(`${file}: unknown command ${cmd}`);
    }
  }
}

// The page's context lost through WebGL's own test extension; restored
// unless forGood. Resolves once the page has seen the loss (or the restore).
const loseContext = (p) => p.evaluate(() => new Promise((done) => {
  const canvas = document.getElementById('canvas');
  window.loseContextExt = canvas.getContext('webgl').getExtension('WEBGL_lose_context');
  canvas.addEventListener('webglcontextlost', () => setTimeout(done, 0), { once: true });
  window.loseContextExt.loseContext();
}));
const restoreContext = (p) => p.evaluate(() => new Promise((done) => {
  document.getElementById('canvas').addEventListener('webglcontextrestored', () => setTimeout(done, 0), { once: true });
  window.loseContextExt.restoreContext();
}));
const frameNow = (p) => p.evaluate(() => JSON.parse(window.velmora.dump()).frame);

const result = { firstLoadMs: await open() };
if (args.offline) {
  // A first visit kept whole by the service worker, then no network: the
  // script plays on the page reloaded from what the worker kept.
  await page.waitForFunction(() => window.velmora.page.studio.state === 'in', null, { timeout: 120000 });
  const kept = await page.evaluate(() => navigator.serviceWorker.ready.then((r) => !!r.active));
  await context.setOffline(true);
  const before = serverRequests;
  result.offline = { kept, reloadMs: await open() };
  await page.waitForFunction(() => window.velmora.page.studio.state === 'in', null, { timeout: 120000 });
  result.offline.serverRequests = serverRequests - before;
}
result.studioAtStart = await page.evaluate(() => window.velmora.page.studio.state);
if (args['lose-context-after']) {
  // Part of the script, a loss (steps asked for meanwhile do nothing), a
  // restore, and the whole script again on the game started over.
  await play(args.script, Number(args['lose-context-after']));
  const loss = { frameAtLoss: await frameNow(page) };
  await loseContext(page);
  loss.stepWhileLost = await step(30);
  loss.frameWhileLost = await frameNow(page);
  await restoreContext(page);
  loss.frameAfterRestore = await frameNow(page);
  result.contextLoss = loss;
}
await play(args.script);
fs.writeFileSync(path.join(outDir, 'final.json'), await page.evaluate(() => window.velmora.dump()));
result.shared = await page.evaluate(() => window.velmora.page.shared);
result.opened = await page.evaluate(() => window.velmora.page.opened);
result.pictures = await page.evaluate(() => window.velmora.page.pictures);
result.overlays = await page.evaluate(() => window.velmora.page.overlays);
if (args['reload-check']) {
  await page.evaluate(() => window.velmora.saved());
  await open();
  await frames(1);
  fs.writeFileSync(path.join(outDir, 'after-reload.json'), await page.evaluate(() => window.velmora.dump()));
}
// Screenshots against the desktop runner's: decoded by the browser itself;
// "mean" is the mean channel difference (0..255), "off" the share of pixels
// with a channel off by more than 48.
if (args['shots-from']) {
  result.shots = [];
  const shots = parse(fs.readFileSync(args.script, 'utf8')).filter((c) => c[0] === 'shot').map((c) => c[1]);
  const blank = await context.newPage();
  const pairs = shots.map((n) => [n, path.join(outDir, n), path.join(args['shots-from'], n)]);
  const url = (f) => 'data:image/png;base64,' + fs.readFileSync(f).toString('base64');
  const compareImages = (mine, theirs) => (!fs.existsSync(mine) || !fs.existsSync(theirs))
    ? { missing: true, mean: 255, off: 1 }
    : blank.evaluate(async ([a, b]) => {
      const load = (src) => new Promise((ok, fail) => { const i = new Image(); i.onload = () => ok(i); i.onerror = fail; i.src = src; });
      const [ia, ib] = await Promise.all([load(a), load(b)]);
      if (ia.width !== ib.width || ia.height !== ib.height)
        return { size: [ia.width, ia.height], other: [ib.width, ib.height], mean: 255, off: 1 };
      const pixels = (img) => {
        const c = document.createElement('canvas');
        c.width = img.width; c.height = img.height;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, img.width, img.height).data;
      };
      const pa = pixels(ia), pb = pixels(ib);
      let sum = 0, off = 0;
      for (let i = 0; i < pa.length; i += 4) {
        let worst = 0;
        for (let k = 0; k < 3; ++k) { const d = Math.abs(pa[i + k] - pb[i + k]); sum += d; if (d > worst) worst = d; }
        if (worst > 48) ++off;
      }
      const n = pa.length / 4;
      return { size: [ia.width, ia.height], mean: sum / (3 * n), off: off / n };
    }, [url(mine), url(theirs)]);
  // The saved pictures too: the same names and sizes, pixels within the
  // same tolerance (their byte counts follow the rasteriser's pixels).
  const saved = path.join(args['shots-from'], 'data');
  for (const name of fs.existsSync(saved) ? fs.readdirSync(saved).filter((n) => n.endsWith('.png')) : []) {
    const b64 = await page.evaluate((n) => {
      try {
        const bytes = FS.readFile('/save/' + n);
        let s = '';
        for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(s);
      } catch (e) { return null; }
    }, name);
    if (!b64) { result.shots.push({ name: 'saved ' + name, missing: true, mean: 255, off: 1 }); continue; }
    fs.writeFileSync(path.join(outDir, 'saved-' + name), Buffer.from(b64, 'base64'));
    pairs.push(['saved ' + name, path.join(outDir, 'saved-' + name), path.join(saved, name)]);
  }
  for (const [name, mine, theirs] of pairs) result.shots.push(Object.assign({ name }, await compareImages(mine, theirs)));
  await blank.close();
}
result.studio = { mode: studioMode, holds, covered, server: studioLog,
                  page: await page.evaluate(() => window.velmora.page.studio) };
if (args['lose-context-for-good']) {
  // A page on its own animation frames (no ?test); the game page counts
  // how often it asks for one while its context is gone.
  const own = await context.newPage();
  const ownErrors = [];
  own.on('pageerror', (e) => ownErrors.push(String(e)));
  own.on('console', (m) => { if (m.type() === 'error') ownErrors.push(m.text()); });
  await own.addInitScript(() => {
    const raf = window.requestAnimationFrame.bind(window);
    window.frameRequests = 0;
    window.requestAnimationFrame = (f) => { ++window.frameRequests; return raf(f); };
  });
  await own.goto(url.replace('?test', '?'));
  await own.waitForFunction(() => window.velmora && window.velmora.ready, null, { timeout: 120000 });
  await own.waitForFunction(() => JSON.parse(window.velmora.dump()).frame >= 30, null, { timeout: 120000 });
  await loseContext(own);
  const lost = { frameAtLoss: await frameNow(own), requestsAtLoss: await own.evaluate(() => window.frameRequests) };
  // Sixty animation frames of the test's own, then a look.
  await own.evaluate(() => new Promise((done) => {
    let n = 0;
    const tick = () => (++n >= 60 ? done() : requestAnimationFrame(tick));
    requestAnimationFrame(tick);
  }));
  lost.frameLater = await frameNow(own);
  lost.requestsLater = await own.evaluate(() => window.frameRequests - 60);
  lost.log = JSON.parse(await own.evaluate(() => window.velmora.dump())).log;
  lost.errors = ownErrors;
  result.lostForGood = lost;
  await own.close();
}
result.errors = errors;
result.warnings = warnings;
result.printed = printed;
fs.writeFileSync(path.join(outDir, 'browser.json'), JSON.stringify(result, null, 2));
await browser.close();
server.close();
