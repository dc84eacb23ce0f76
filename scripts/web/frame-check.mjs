// The game's frame on the page at phone, tablet and desktop sizes: the
// largest upright 3:4 rectangle of the viewport, centred, drawn at the
// design size; the level screen's round home button measured round in a
// screenshot (the page as the player sees it, bands and all); a tap on a band
// reaches nothing; a phone turned sideways and back mid-game re-fits at once,
// plays on (no reload) and still takes taps in its frame. Screenshots go to
// --out; prints one line a size and exits 1 on any fault.
//   node frame-check.mjs --site DIR --out DIR [--date YYYY-MM-DD]
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { optionsAndFiles } from './args.mjs';
import { serveSite, launchBrowser, frames, dump, tapAt, tapPage } from './page-tools.mjs';

const require = createRequire(path.join(process.env.VELMORA_NODE_MODULES || '.', 'x.js'));
const { chromium } = require('playwright-core');
const { opt } = optionsAndFiles(process.argv.slice(2));
fs.mkdirSync(opt.out, { recursive: true });

const SIZES = [
  // width height dpr phone
  [390, 844, 3, true],
  [844, 390, 3, true],
  [820, 1180, 2, true],
  [1280, 720, 1, false],
  [2560, 1440, 2, false],
];
const DESIGN = [768, 1024];
const server = await serveSite(opt.site);
const url = `http://127.0.0.1:${server.address().port}/index.html?test&date=${opt.date || '2026-01-15'}`;
const browser = await launchBrowser(chromium);
const faults = [];
const fault = (where, what) => faults.push(`${where}: ${what}`);

function findNode(node, name) {
  if (node.name === name) return node;
  for (const c of node.children || []) { const f = findNode(c, name); if (f) return f; }
  return null;
}

// The frame the page reports: upright 3:4, as large as the viewport allows,
// centred, its buffer at the design size.
function checkFrame(where, f) {
  const [vw, vh] = f.viewport;
  const w = Math.min(vw, vh * 3 / 4), h = w * 4 / 3;
  if (Math.abs(f.width * 4 - f.height * 3) > 4) fault(where, `frame ${f.width} x ${f.height} is not 3:4`);
  if (Math.abs(f.width - w) > 1 || Math.abs(f.height - h) > 1)
    fault(where, `frame ${f.width} x ${f.height}, the largest upright 3:4 is ${w} x ${h}`);
  if (Math.abs(f.left - (vw - f.width) / 2) > 1 || Math.abs(f.top - (vh - f.height) / 2) > 1)
    fault(where, `frame at ${f.left}, ${f.top} is not centred`);
  if (f.buffer[0] !== DESIGN[0] || f.buffer[1] !== DESIGN[1]) fault(where, `drawing buffer ${f.buffer.join(' x ')}`);
}

// The home button's width and height in the screenshot's pixels: from its
// centre outwards along its row and column to where the dark sky begins
// (three pixels in a row darker than the button's rim and face).
async function measureButton(page, file) {
  const tree = (await dump(page)).tree;
  const btn = findNode(tree, 'home_btn');
  if (!btn) return null;
  const [cx, cy] = await page.evaluate(([x, y]) => window.velmora.toPage(x, y), btn.world);
  const dpr = await page.evaluate(() => window.devicePixelRatio);
  const png = fs.readFileSync(file).toString('base64');
  const blank = await page.context().newPage();
  const size = await blank.evaluate(async ([src, cx, cy]) => {
    const img = new Image();
    await new Promise((ok, fail) => { img.onload = ok; img.onerror = fail; img.src = src; });
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const lit = (x, y) => {
      if (x < 0 || y < 0 || x >= c.width || y >= c.height) return false;
      const i = 4 * (Math.round(y) * c.width + Math.round(x));
      return d[i] > 140;  // the rim's gold, the face's pink, the house's white; the sky is dark
    };
    const reach = (dx, dy) => {
      let n = 0, dark = 0;
      for (let k = 1; k < 2000; ++k) {
        if (lit(cx + dx * k, cy + dy * k)) { n = k; dark = 0; } else if (++dark >= 3) break;
      }
      return n;
    };
    return { width: reach(-1, 0) + reach(1, 0) + 1, height: reach(0, -1) + reach(0, 1) + 1 };
  }, ['data:image/png;base64,' + png, cx * dpr, cy * dpr]);
  await blank.close();
  return size;
}

async function shotAndMeasure(page, where, name, bands) {
  const file = path.join(opt.out, name);
  await page.screenshot({ path: file, timeout: 180000 });
  const f = await page.evaluate(() => window.velmora.frame());
  checkFrame(where, f);
  const b = await measureButton(page, file);
  if (!b) { fault(where, 'no home button to measure'); return f; }
  const ratio = b.width / b.height;
  if (Math.abs(ratio - 1) > 0.05) fault(where, `the home button is ${b.width} x ${b.height} pixels (not round)`);
  // Drawn about 96 design units across, at the frame's scale.
  const expect = 96 * f.width / DESIGN[0] * f.dpr;
  if (Math.abs(b.width - expect) > 0.15 * expect) fault(where, `the home button is ${b.width} pixels across, not about ${expect.toFixed(0)}`);
  console.log(`${where}: frame ${f.width.toFixed(1)} x ${f.height.toFixed(1)} at ${f.left.toFixed(1)}, ${f.top.toFixed(1)} ` +
              `(buffer ${f.buffer.join(' x ')}), home button ${b.width} x ${b.height} px${bands || ''} -> ${name}`);
  return f;
}

async function toLevelScreen(page, phone) {
  await frames(page, 372);  // the splash
  await tapAt(page, phone, 312, 387.68);  // play
  await frames(page, 300);
  const scene = (await dump(page)).scene;
  if (scene !== 'LevelScreen') throw new Error(`not at the level screen: ${scene}`);
}

// A tap in the middle of the widest band: no touch reaches the game.
async function tapBand(page, phone, f) {
  const [vw, vh] = f.viewport;
  const left = f.left, top = f.top;
  if (left < 8 && top < 8) return '';
  const [px, py] = left >= top ? [left / 2, vh / 2] : [vw / 2, top / 2];
  const before = await page.evaluate(() => window.velmora.page.touches);
  await tapPage(page, phone, px, py);
  const after = await page.evaluate(() => window.velmora.page.touches);
  if (after !== before) fault(`band tap at ${px}, ${py}`, `${after - before} touches reached the game`);
  return `, a tap on the band reached nothing`;
}

async function openAt([w, h, dpr, phone]) {
  const context = await browser.newContext({ viewport: { width: w, height: h }, deviceScaleFactor: dpr,
                                             isMobile: phone, hasTouch: phone });
  const page = await context.newPage();
  page.on('pageerror', (e) => fault(`${w}x${h}x${dpr}`, String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.velmora && window.velmora.ready, null, { timeout: 120000 });
  await page.waitForFunction(() => window.velmora.page.studio.state === 'in', null, { timeout: 120000 });
  return { context, page };
}

for (const size of SIZES) {
  const [w, h, dpr, phone] = size;
  const where = `${w}x${h}x${dpr}`;
  const { context, page } = await openAt(size);
  try {
    await toLevelScreen(page, phone);
    const f = await page.evaluate(() => window.velmora.frame());
    const bands = await tapBand(page, phone, f);
    await shotAndMeasure(page, where, `frame-${where}.png`, bands);
  } catch (e) {
    fault(where, String(e));
  }
  await context.close();
}

// A phone turned mid-game, both ways, then played on.
{
  const { context, page } = await openAt(SIZES[0]);
  const where = 'turned';
  try {
    await toLevelScreen(page, true);
    await page.evaluate(() => { window.notReloaded = true; });
    const at = (await dump(page)).frame;
    await page.setViewportSize({ width: 844, height: 390 });
    await frames(page, 2);
    await shotAndMeasure(page, 'turned sideways on the level screen', 'turned-1-sideways.png');
    await page.setViewportSize({ width: 390, height: 844 });
    await frames(page, 2);
    await shotAndMeasure(page, 'turned upright again', 'turned-2-upright.png');
    // Sideways again, into the make-up studio by a tap in the frame, and back.
    await page.setViewportSize({ width: 844, height: 390 });
    await frames(page, 2);
    await tapAt(page, true, 523, 688.64);
    await frames(page, 300);
    const d = await dump(page);
    if (d.scene !== 'MakeUpView') fault(where, `a tap on the make-up studio sideways led to ${d.scene}`);
    await page.screenshot({ path: path.join(opt.out, 'turned-3-sideways-makeup.png'), timeout: 180000 });
    checkFrame('turned sideways in the studio', await page.evaluate(() => window.velmora.frame()));
    await page.setViewportSize({ width: 390, height: 844 });
    await frames(page, 2);
    await page.screenshot({ path: path.join(opt.out, 'turned-4-upright-makeup.png'), timeout: 180000 });
    checkFrame('turned upright in the studio', await page.evaluate(() => window.velmora.frame()));
    const last = await dump(page);
    const kept = await page.evaluate(() => window.notReloaded === true);
    if (!kept) fault(where, 'the page was reloaded');
    if (last.frame <= at || last.frame_size[0] !== DESIGN[0] || last.frame_size[1] !== DESIGN[1])
      fault(where, `frame ${at} -> ${last.frame}, frame size ${JSON.stringify(last.frame_size)}`);
    else console.log(`turned: sideways and back twice, the game played on (frame ${at} -> ${last.frame}, ` +
                     `its frame ${last.frame_size.join(' x ')} throughout), a tap sideways opened the make-up studio`);
  } catch (e) {
    fault(where, String(e));
  }
  await context.close();
}

await browser.close();
server.close();
if (faults.length) { faults.forEach((f) => console.log('FAULT ' + f)); process.exit(1); }
