// How the site reaches a player, in headless Chromium against the site
// server (scripts/web/site-server.mjs):
//   bytes    what the first frame needs and the whole game, as sent
//            (precompressed where the browser takes it), under the limits
//   timing   a load throttled to slow 4G (1.6 Mbit/s, 150 ms) and to
//            9 Mbit/s: when the first frame drew and when the studios were in
//   again    a second visit once the service worker keeps the build: what
//            it still asks the server for; Chromium finds the page installable
//   update   a newer build served: the page offers it, and once taken runs
//            on it alone (one build kept)
//   faults   each download (the game's script, its WebAssembly, the first
//            package, a studio package) failing once (404), stalled (part,
//            then nothing) and cut (part, then the connection closed): the
//            message the page shows, then Retry, then the game in; a resumed
//            download asks for the rest only
// Prints one line per finding; exit status 1 when one is wrong. Screenshots
// of each fault's message go to --shots.
//   node delivery-check.mjs --site DIR [--shots DIR] [--only bytes,timing,again,update,faults]
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { createSiteServer } from './site-server.mjs';
import { optionsAndFiles } from './args.mjs';

const require = createRequire(path.join(process.env.VELMORA_NODE_MODULES || '.', 'x.js'));
const { chromium } = require('playwright-core');
const { opt } = optionsAndFiles(process.argv.slice(2));
const site = path.resolve(opt.site);
const only = new Set((opt.only || 'bytes,timing,again,update,faults').split(','));
const shots = opt.shots ? path.resolve(opt.shots) : null;
if (shots) fs.mkdirSync(shots, { recursive: true });
const FIRST_LIMIT = 700000, WHOLE_LIMIT = 5000000;
let failed = false;
const report = (ok, line) => { console.log((ok ? 'ok   ' : 'FAIL ') + line); if (!ok) failed = true; };
const kb = (n) => (n / 1000).toFixed(0) + ' kB';

const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
const build = JSON.parse(/<script type="application\/json" id="velmora-build">([^<]*)<\/script>/.exec(html)[1]);
const sent = (name) => {  // as a browser taking brotli gets it
  const f = path.join(site, name);
  return fs.existsSync(f + '.br') ? fs.statSync(f + '.br').size : fs.statSync(f).size;
};

// ---- bytes, from the files ----
const scripts = [...html.matchAll(/<script src="([^"]+)"/g)].map((m) => m[1]);
const firstFiles = ['index.html', ...scripts, build.js.url, build.wasm.url, build.index.url, build.packages[0].url];
// The home and level screens' package comes during the splash.
const allFiles = fs.readdirSync(site).filter((f) => !/\.(br|gz)$/.test(f));
const firstBytes = firstFiles.reduce((a, f) => a + sent(f), 0);
const wholeBytes = allFiles.reduce((a, f) => a + sent(f), 0);
if (only.has('bytes')) {
  report(firstBytes <= FIRST_LIMIT, `bytes: the first frame needs ${kb(firstBytes)} (at most ${kb(FIRST_LIMIT)})`);
  report(wholeBytes <= WHOLE_LIMIT, `bytes: the whole game is ${kb(wholeBytes)} (at most ${kb(WHOLE_LIMIT)}), ${allFiles.length} files`);
}

// ---- a server with faults, a browser ----
let fault = () => undefined;
const requests = [];
// A copy of the site is served: the update check puts a newer build in it.
const served = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'velmora-site-'));
for (const f of fs.readdirSync(site)) fs.copyFileSync(path.join(site, f), path.join(served, f));
const server = createSiteServer(served, { faults: (name, n, req) => fault(name, n, req),
  log: (req, name) => requests.push({ name, range: req.headers.range || null }) });
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}/`;
const launchArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: launchArgs });
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// One page load; network bytes as Chromium counts them (encoded, headers
// excluded), and the page's own times.
async function load(query, { throttle = null, context = null, until = 'studio' } = {}) {
  const ctx = context || await browser.newContext(phone);
  const page = await ctx.newPage();
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Network.enable');
  if (throttle) await cdp.send('Network.emulateNetworkConditions', { offline: false, ...throttle });
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  const t0 = Date.now();
  await page.goto(origin + 'index.html' + query);
  const result = { page, ctx, errors, cdp };
  if (until) {
    await page.waitForFunction((u) => window.velmora && window.velmora.ready &&
      (u !== 'studio' || window.velmora.page.studio.state === 'in'), until, { timeout: 240000, polling: 100 });
    Object.assign(result, await page.evaluate(() => ({ firstFrame: window.velmora.page.firstFrameMs,
                                                       studioIn: window.velmora.page.studio.inAt })));
  }
  result.wallMs = Date.now() - t0;
  result.bytes = () => bytes;
  return result;
}

if (only.has('timing')) {
  const slow = { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };
  const fast = { latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 };
  for (const [name, throttle] of [['slow 4G (1.6 Mbit/s, 150 ms)', slow], ['9 Mbit/s', fast]]) {
    const r = await load('?nosw', { throttle });
    await r.page.waitForTimeout(200);
    report(true, `timing on ${name}: first frame at ${(r.firstFrame / 1000).toFixed(1)} s, studios in at ` +
                 `${(r.studioIn / 1000).toFixed(1)} s, ${kb(r.bytes())} over the wire`);
    await r.ctx.close();
  }
}

if (only.has('again')) {
  // A profile on disk: Chromium installs nothing from a private window.
  const profile = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'velmora-profile-'));
  const persistent = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: launchArgs, ...phone });
  const r = await load('', { context: persistent });
  await r.page.evaluate(() => navigator.serviceWorker.ready);
  // The worker takes the page over on its next load.
  const before = requests.length;
  const second = await load('', { context: r.ctx });
  await second.page.waitForTimeout(300);
  const asked = requests.slice(before).map((q) => q.name);
  const fromServer = asked.filter((n) => n !== 'sw.js');
  report(fromServer.length === 0, `again: a second visit asked the server for ${asked.length ? asked.join(', ') : 'nothing'}` +
         ` (${kb(second.bytes())} over the wire)`);
  const { installabilityErrors: errs } = await second.cdp.send('Page.getInstallabilityErrors');
  report(errs.length === 0, `again: installable (${errs.length ? JSON.stringify(errs) : 'no installability errors'})`);
  await persistent.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

if (only.has('update')) {
  // This build kept by its worker, then a newer one served: the page
  // offers it and, once taken, runs on the newer build's files alone.
  const profile = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'velmora-profile-'));
  const persistent = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: launchArgs, ...phone });
  const r = await load('', { context: persistent });
  await r.page.evaluate(() => navigator.serviceWorker.ready);
  // The newer build: another worker (its build named anew) over the same files.
  const sw = fs.readFileSync(path.join(served, 'sw.js'), 'utf8').replace(/var BUILD = '([0-9a-f]+)'/, "var BUILD = 'newer$1'");
  fs.writeFileSync(path.join(served, 'sw.js'), sw);
  for (const ext of ['.br', '.gz']) fs.rmSync(path.join(served, 'sw.js' + ext), { force: true });
  const second = await load('', { context: persistent, until: 'ready' });
  let offered = true;
  // Polled on a timer: the game's own animation frames keep the page busy.
  try {
    await second.page.waitForFunction(() => {
      const b = document.querySelector('#update button');
      return b && b.getBoundingClientRect().height > 0;
    }, null, { timeout: 60000, polling: 200 });
  } catch (e) {
    offered = false;
    console.log('update: the page saw ' + await second.page.evaluate(() => navigator.serviceWorker.getRegistration().then((g) =>
      JSON.stringify({ waiting: g && g.waiting && g.waiting.state, installing: g && g.installing && g.installing.state,
                       shown: !!document.getElementById('update'), studio: window.velmora.page.studio.state }))));
  }
  if (shots && offered) await second.page.screenshot({ path: path.join(shots, 'update-offered.png') });
  let taken = false;
  if (offered) {
    const reloaded = second.page.waitForNavigation({ timeout: 60000 }).then(() => true, () => false);
    await second.page.evaluate(() => document.querySelector('#update button').click());
    taken = await reloaded;
    await second.page.waitForFunction(() => window.velmora && window.velmora.ready, null, { timeout: 120000 });
  }
  const caches = offered ? await second.page.evaluate(() => caches.keys()) : [];
  report(offered && taken && caches.length === 1 && /newer/.test(caches[0]),
         `update: a newer build ${offered ? 'was offered' : 'was not offered'}, ${taken ? 'taken with a reload' : 'not taken'}; kept builds now ${JSON.stringify(caches)}`);
  await persistent.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

if (only.has('faults')) {
  const targets = [['the game\'s script', build.js.url, 'first'], ['the WebAssembly', build.wasm.url, 'first'],
                   ['the first package', build.packages[0].url, 'first'],
                   ['the home screens\' package', build.packages[1].url, 'studio'],
                   ['a studio package', build.packages[2].url, 'studio']];
  for (const [what, url, stage] of targets) {
    for (const kind of ['missing', 'stall', 'cut']) {
      const at = requests.length;
      let asked = 0;
      fault = (name) => (name === url && ++asked === 1 ? kind : undefined);
      const r = await load('?nosw&stall=1500', { until: null });
      const card = stage === 'first' ? '#load-retry' : '#studio-retry';
      const text = stage === 'first' ? '#load-text' : '#studio-text';
      let shown = '';
      try {
        await r.page.waitForSelector(card, { state: 'visible', timeout: 60000 });
        shown = await r.page.textContent(text);
      } catch (e) { shown = '(no message)'; }
      const parts = path.basename(url).split('.');
      const name = `${stage === 'first' ? 'load' : 'studio'}-${parts[0]}-${parts[parts.length - 1]}-${kind}.png`;
      if (shots) await r.page.screenshot({ path: path.join(shots, name) });
      const expected = { missing: /HTTP 404/, stall: /nothing came for 2 s/, cut: /connection failed|ended at/ }[kind];
      const okText = expected.test(shown) && shown.includes(url);
      await r.page.click(card);
      let played = true;
      try {
        await r.page.waitForFunction(() => window.velmora && window.velmora.ready && window.velmora.page.studio.state === 'in',
                                     null, { timeout: 120000, polling: 100 });
      } catch (e) { played = false; }
      const again = requests.slice(at).filter((q) => q.name === url);
      // After a 404 the whole file again; after a stall or a cut, the rest
      // (or the whole when nothing of it had come through decoded yet).
      const resumed = again.length >= 2 && (kind === 'missing' ? !again[1].range
        : !!again[1].range || fs.existsSync(path.join(site, url + '.br')));
      const logged = r.errors.filter((e) => e.includes(url) && /could not be loaded/.test(e)).length;
      report(okText && played && resumed && logged === 1,
             `faults: ${what} ${kind}: "${shown}"; Retry ${played ? 'played on' : 'did not bring the game in'}` +
             `${again[1] && again[1].range ? ' (asked for ' + again[1].range + ')' : ''}; logged ${logged} time(s)`);
      await r.ctx.close();
    }
  }
  fault = () => undefined;
}

await browser.close();
server.close();
fs.rmSync(served, { recursive: true, force: true });
process.exit(failed ? 1 : 0);
