// Faults a player can meet in the page, each injected once, with what the
// player sees (checked, and a screenshot in --out) and what is kept after a
// reload:
//   quota      the browser's storage full (DevTools' quota override) when a
//              photo is saved: the store fails and the page says so; the
//              next save fails as on a full disk and the game says "could
//              not be saved"; after a reload the settings kept before are
//              there and no picture; with room again a save is kept
//   no-idb     no IndexedDB: the game plays, the page says once that nothing
//              can be kept
//   idb-fails  IndexedDB that will not open: the same
//   studio     the studios' data failing: the level screen's home button and
//              back key still work; a back key while a door waits for the
//              data lets the game go home
//   repeat     Escape held (auto-repeat) on the level screen: one back key
//   box        a message box open: the back key closes it, the game gets none
//   picture    the promotional picture: in the page (no tab), closed by the
//              back key
//   context    the WebGL context lost: a word on screen; after the restore
//              nothing of the old session plays
//   end        the game ended: no music, no effects, "Thanks for playing.";
//              on a page played for real the next back gesture leaves it
//   (and the audio is made at a touch's end, not its start)
//   node fault-check.mjs --site DIR --picture PNG --out DIR --tour FILE
// (PNG: what the promotional address serves)
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { optionsAndFiles } from './args.mjs';
import { serveSite, launchBrowser, frames, dump, tapAt, play } from './page-tools.mjs';

const require = createRequire(path.join(process.env.VELMORA_NODE_MODULES || '.', 'x.js'));
const { chromium } = require('playwright-core');
const { opt } = optionsAndFiles(process.argv.slice(2));
fs.mkdirSync(opt.out, { recursive: true });
const tour = fs.readFileSync(opt.tour, 'utf8');  // the dress-up tour: home, sound, the studio, the photo
const server = await serveSite(opt.site);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launchBrowser(chromium);
const faults = [];
let where = '';
const expect = (ok, what) => { if (!ok) faults.push(`${where}: ${what}`); };
const profile = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

async function openPage(context, query = '') {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  await page.goto(`${origin}/index.html?test&date=2026-01-15${query}`);
  await page.waitForFunction(() => window.velmora && window.velmora.ready, null, { timeout: 120000 });
  return page;
}
const studioIn = (page) => page.waitForFunction(() => window.velmora.page.studio.state === 'in', null, { timeout: 120000 });
const shot = (page, name) => page.screenshot({ path: path.join(opt.out, name), timeout: 180000 });
const files = (d) => Object.keys(d.files || {}).sort();
const pageState = (page) => page.evaluate(() => ({
  notices: window.velmora.page.notices, overlays: window.velmora.page.overlays.map((o) => o.message),
  storage: window.velmora.storage, boxes: window.velmora.boxes(), sounds: window.velmora.page.sounds(),
  notice: getComputedStyle(document.getElementById('notice')).display !== 'none',
  lost: getComputedStyle(document.getElementById('lost')).display !== 'none',
  card: getComputedStyle(document.getElementById('studio')).display !== 'none',
  retry: getComputedStyle(document.getElementById('studio-retry')).display !== 'none' }));
const report = (line) => console.log(`${where}: ${line}`);
const toLevels = async (page) => { await frames(page, 372); await tapAt(page, true, 312, 387.68); await frames(page, 300); };

// ---- quota ----
{
  where = 'quota';
  const context = await browser.newContext(profile);
  // DevTools' quota override stops biting this build of Chromium once the
  // game has played a while, so the store's refusal is also made as the
  // browser makes it when full (QuotaExceededError), while fullQuota is set.
  await context.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...a) {
      if (window.fullQuota) throw new DOMException('the quota is full', 'QuotaExceededError');
      return put.apply(this, a);
    };
  });
  let page = await openPage(context);
  await studioIn(page);
  await play(page, tour, 0, 23);  // into the dress-up studio (the settings saved on the way)
  await page.evaluate(() => window.velmora.saved());
  const cdp = await context.newCDPSession(page);
  // Room for nothing more; the page learns it only when a store fails.
  await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1024 });
  await page.evaluate(() => { window.fullQuota = true; });
  await play(page, tour, 23, 67);  // dressed, the camera: the first picture
  await page.evaluate(() => window.velmora.saved());
  let s = await pageState(page);
  expect(s.storage.failures >= 1 && s.notice && /could not be kept/.test(s.storage.notices.join(' ')),
         `the failed store was not shown: ${JSON.stringify(s)}`);
  await shot(page, 'quota-1-not-kept.png');
  await play(page, tour, 67, 70);  // the popup's share: the second picture, now refused as on a full disk
  await frames(page, 30);
  await page.evaluate(() => window.velmora.saved());
  s = await pageState(page);
  expect(s.overlays.includes('Your Image could not be saved.'), `the game did not say so: ${JSON.stringify(s.overlays)}`);
  expect(s.storage.refused >= 1, 'no write was refused');
  const before = await dump(page);
  await page.reload();
  await page.waitForFunction(() => window.velmora && window.velmora.ready, null, { timeout: 120000 });
  await page.evaluate(() => { window.fullQuota = true; });
  const after = await dump(page);
  expect(JSON.stringify(after.settings) === JSON.stringify(before.settings),
         `settings ${JSON.stringify(before.settings)} came back as ${JSON.stringify(after.settings)}`);
  expect(!files(after).some((f) => /Tovelin/.test(f)), `pictures after the reload: ${files(after)}`);
  report(`the failed store shown ("${s.storage.notices[0]}"), the next save refused and the game said ` +
         `"Your Image could not be saved."; after a reload: settings ${JSON.stringify(after.settings)}, files [${files(after)}]`);
  // Room again: the next save is kept.
  await cdp.send('Storage.overrideQuotaForOrigin', { origin });
  await page.evaluate(() => { window.fullQuota = false; return window.velmora.storageRoom(); });
  await studioIn(page);
  await play(page, tour, 0, 70);
  await frames(page, 30);
  await page.evaluate(() => window.velmora.saved());
  await page.reload();
  await page.waitForFunction(() => window.velmora && window.velmora.ready, null, { timeout: 120000 });
  const again = await dump(page);
  expect(files(again).includes('Tovelin_girl1.png') && files(again).includes('Tovelin_girl2.png'),
         `with room again the pictures were not kept: ${files(again)}`);
  report(`with room again both pictures kept after a reload: [${files(again)}]`);
  await context.close();
}

// ---- no IndexedDB, and one that will not open ----
for (const [name, init] of [
  ['no-idb', () => { Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }); }],
  ['idb-fails', () => {
    IDBFactory.prototype.open = function () {
      const req = { error: new DOMException('refused', 'UnknownError') };
      setTimeout(() => req.onerror && req.onerror({ preventDefault() {} }), 0);
      return req;
    };
  }],
]) {
  where = name;
  const context = await browser.newContext(profile);
  await context.addInitScript(init);
  const page = await openPage(context);
  await studioIn(page);
  await frames(page, 372);
  await tapAt(page, true, 125, 274.88);  // sound off
  await frames(page, 30);
  const s = await pageState(page);
  const d = await dump(page);
  expect(d.scene === 'HomeScreen', `the game is at ${d.scene}`);
  expect(s.notices.length === 1 && /cannot keep/.test(s.notices[0]) && s.notice, `the page said ${JSON.stringify(s.notices)}`);
  expect(page.errors.filter((e) => /cannot be kept/.test(e)).length === 1, `logged: ${JSON.stringify(page.errors)}`);
  expect(!page.errors.some((e) => /abort|indexedDB not supported/i.test(e)), `errors: ${JSON.stringify(page.errors)}`);
  await shot(page, `${name}.png`);
  await page.reload();
  await page.waitForFunction(() => window.velmora && window.velmora.ready, null, { timeout: 120000 });
  await page.evaluate(() => { window.fullQuota = true; });
  const after = await dump(page);
  report(`played to ${d.scene} with the sound off, said once "${s.notices[0]}"; after a reload the game ` +
         `starts again with settings ${JSON.stringify(after.settings)}`);
  await context.close();
}

// ---- the studios' data failing: the level screen still leads home ----
{
  where = 'studio';
  const context = await browser.newContext(profile);
  await context.route(/\/(makeup|dressup)\.[0-9a-f]+\.data$/, (r) => r.fulfill({ status: 404, body: '' }));
  const page = await openPage(context);
  await page.waitForFunction(() => window.velmora.page.studio.state === 'failed', null, { timeout: 120000 });
  await toLevels(page);
  await tapAt(page, true, 75, 952.32);  // home
  await frames(page, 180);
  let d = await dump(page);
  expect(d.scene === 'HomeScreen', `the home button led to ${d.scene}`);
  await tapAt(page, true, 312, 387.68);
  await frames(page, 300);
  await page.keyboard.press('Escape');
  await frames(page, 180);
  d = await dump(page);
  expect(d.scene === 'HomeScreen', `the back key led to ${d.scene}`);
  await tapAt(page, true, 312, 387.68);
  await frames(page, 300);
  const [px, py] = await page.evaluate(() => window.velmora.toPage(523, 688.64));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: px, y: py, id: 0 }] });
  const held = await page.evaluate(() => window.velmora.step(1));
  const s = await pageState(page);
  expect(held === 2 && s.card && s.retry, `a door did not wait with Retry: step ${held}, ${JSON.stringify(s)}`);
  await shot(page, 'studio-failed-door.png');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.keyboard.press('Escape');
  await frames(page, 180);
  d = await dump(page);
  expect(d.scene === 'HomeScreen', `the back key at the door's wait led to ${d.scene}`);
  report(`with the studios' data failed the home button and the back key led home, and a back key at a door's wait too`);
  await context.close();
}

// ---- keys: auto-repeat, a message box, the promotional picture ----
{
  where = 'repeat';
  const context = await browser.newContext(profile);
  const page = await openPage(context);
  await studioIn(page);
  await toLevels(page);
  const cdp = await context.newCDPSession(page);
  const key = { key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 };
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', ...key });
  for (let i = 0; i < 12; ++i) {
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', autoRepeat: true, ...key });
    await frames(page, 5);
  }
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
  await frames(page, 240);
  const d = await dump(page);
  const backs = await page.evaluate(() => window.velmora.page.backKeys);
  expect(backs === 1 && d.scene === 'HomeScreen' && !(await page.evaluate(() => window.velmora.ended())),
         `Escape held: ${backs} back keys, at ${d.scene}`);
  report(`Escape held through 12 repeats: ${backs} back key, the game at ${d.scene}`);
  await context.close();
}
{
  where = 'box';
  const context = await browser.newContext(profile);
  const page = await openPage(context, '&boxes');
  await studioIn(page);
  await play(page, tour, 0, 67);  // to the photo popup and its "Your Image is Saved."
  await frames(page, 30);
  const s = await pageState(page);
  expect(s.boxes === 1, `${s.boxes} boxes open`);
  await shot(page, 'box-open.png');
  const popup = (d) => JSON.stringify(d.tree).includes('"capture_popup"');
  expect(popup(await dump(page)), 'no photo popup under the box');
  await page.keyboard.press('Escape');
  await frames(page, 60);
  const d = await dump(page);
  expect(await page.evaluate(() => window.velmora.boxes()) === 0, 'the back key left the box open');
  expect(popup(d) && (await page.evaluate(() => window.velmora.page.backKeys)) === 0, 'the back key went past the box');
  report(`the back key closed "${s.overlays[s.overlays.length - 1]}" and the photo popup under it stayed open`);
  await context.close();
}
{
  where = 'picture';
  const context = await browser.newContext(profile);
  const png = fs.readFileSync(opt.picture);
  // The shipped settings name no promotion; this page is given one as a
  // packager would set it, in the game's data before the game starts.
  const promo = 'https://promo.velmora.app/picture.png';
  await context.addInitScript((address) => {
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true, get: () => module,
      set: (m) => {
        const ready = m.velmoraReady;
        m.velmoraReady = function () {
          FS.writeFile('/data/host_settings.txt', `promo_url ${address}\n`);
          return ready.apply(this, arguments);
        };
        module = m;
      },
    });
  }, promo);
  await context.route(promo, (r) => r.fulfill({ status: 200, contentType: 'image/png', body: png }));
  const page = await openPage(context, '&boxes');
  await studioIn(page);
  await toLevels(page);
  await tapAt(page, true, 75, 952.32);  // home: the promotion shows
  await frames(page, 180);
  await page.waitForFunction(() => document.querySelector('.overlay.picture img')?.complete, null, { timeout: 30000 });
  const pictures = await page.evaluate(() => window.velmora.page.pictures);
  expect(pictures.length === 1 && context.pages().length === 1, `pictures ${JSON.stringify(pictures)}, ${context.pages().length} tabs`);
  await shot(page, 'picture.png');
  await page.keyboard.press('Escape');
  await frames(page, 60);
  const d = await dump(page);
  expect(await page.evaluate(() => window.velmora.boxes()) === 0 && d.scene === 'HomeScreen' &&
         !(await page.evaluate(() => window.velmora.ended())), `after the back key: ${d.scene}`);
  report(`the promotional picture over the game (no tab), closed by the back key, the game still at ${d.scene}`);
  await context.close();
}

// ---- the context lost, and the end ----
{
  where = 'context';
  const context = await browser.newContext(profile);
  const page = await openPage(context);
  await studioIn(page);
  await frames(page, 372);
  // A touch's start is no user activation: the audio waits for its end.
  const [px, py] = await page.evaluate(() => window.velmora.toPage(384, 40));  // on the home screen's sky
  const cdp = await context.newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: px, y: py, id: 0 }] });
  const atStart = (await pageState(page)).sounds.context;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(page, 2);
  const atEnd = (await pageState(page)).sounds.context;
  expect(atStart === 'none' && atEnd !== 'none', `audio at the touch's start ${atStart}, at its end ${atEnd}`);
  await page.waitForFunction(() => window.velmora.page.sounds().music > 0, null, { timeout: 30000 });
  report(`audio made at the touch's end (${atStart} at its start, ${atEnd} after)`);
  const before = (await pageState(page)).sounds;
  await page.evaluate(() => new Promise((done) => {
    const c = document.getElementById('canvas');
    window.loseExt = c.getContext('webgl').getExtension('WEBGL_lose_context');
    c.addEventListener('webglcontextlost', () => setTimeout(done, 0), { once: true });
    window.loseExt.loseContext();
  }));
  let s = await pageState(page);
  expect(s.lost, 'no word while the context is lost');
  await shot(page, 'context-lost.png');
  await page.evaluate(() => new Promise((done) => {
    document.getElementById('canvas').addEventListener('webglcontextrestored', () => setTimeout(done, 0), { once: true });
    window.loseExt.restoreContext();
  }));
  await frames(page, 60);
  s = await pageState(page);
  expect(!s.lost && s.sounds.music !== before.music && s.sounds.generation > before.generation,
         `after the restore: ${JSON.stringify(s)} (before ${JSON.stringify(before)})`);
  report(`a word while lost; after the restore the old music (${before.music}) stopped, now ${s.sounds.music || 'none'}`);

  where = 'end';
  await frames(page, 372);
  await page.keyboard.press('Escape');  // the home screen's back key ends the game
  await frames(page, 120);
  s = await pageState(page);
  const text = await page.evaluate(() => document.getElementById('loading').textContent);
  expect(await page.evaluate(() => window.velmora.ended()), 'the game did not end');
  expect(s.sounds.music === 0 && !s.sounds.musicWanted && s.sounds.effects === 0 && s.sounds.context !== 'running',
         `sounds after the end: ${JSON.stringify(s.sounds)}`);
  expect(/Thanks for playing/.test(text), `the page says ${text}`);
  await shot(page, 'ended.png');
  report(`"${text}", audio ${s.sounds.context}, no music, no effects`);
  await context.close();
}

// The end on a page played for real: the back gesture after it leaves the
// page (the page's own history entry is gone).
{
  where = 'end, played for real';
  const context = await browser.newContext(profile);
  const page = await context.newPage();
  await page.goto('about:blank');
  await page.goto(`${origin}/index.html?date=2026-01-15`);
  await page.waitForFunction(() => window.velmora && window.velmora.ready, null, { timeout: 120000 });
  await page.waitForFunction(() => JSON.parse(window.velmora.dump()).time > 7, null, { timeout: 120000 });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.velmora.ended(), null, { timeout: 60000 });
  await page.waitForFunction(() => history.state === null, null, { timeout: 10000 }).catch(() => {});
  await page.goBack({ timeout: 10000 }).catch(() => {});
  expect(page.url() === 'about:blank', `the back gesture after the end went to ${page.url()}`);
  report(`after "Thanks for playing." the back gesture left the page (to ${page.url()})`);
  await context.close();
}

await browser.close();
server.close();
if (faults.length) { faults.forEach((f) => console.log('FAULT ' + f)); process.exit(1); }
