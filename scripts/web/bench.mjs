// Browser figures (wall clock, this machine): time to the first drawn frame
// of a normal page load and until the studios' data is in, and the make-up screen's frame times once it has
// settled — each frame one fixed step plus a one-pixel read-back, so it
// counts only when WebGL has finished drawing it.
// --throttle KBPS: the first load over a link of that many kilobytes a second
// (and 40 ms each way), as a phone on a mobile network has it.
//   node bench.mjs --site DIR --script FILE --frames N [--profile desktop|phone] [--throttle KBPS]
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

const require = createRequire(path.join(process.env.VELMORA_NODE_MODULES || '.', 'x.js'));
const { chromium } = require('playwright-core');
const { createSiteServer } = await import('./site-server.mjs');
const args = Object.fromEntries(process.argv.slice(2).reduce((acc, a, i, all) => {
  if (a.startsWith('--')) acc.push([a.slice(2), all[i + 1]]);
  return acc;
}, []));
const profile = args.profile === 'phone'
  ? { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }
  : { viewport: { width: 768, height: 1024 }, deviceScaleFactor: 1 };
const root = path.resolve(args.site);
const server = createSiteServer(root);  // the site as a static host serves it (make web: build-web/site)
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/index.html`;
const launchArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: launchArgs });
const context = await browser.newContext(profile);
const page = await context.newPage();

// A normal load: the page's own animation frames.
if (args.throttle) {
  const cdp = await context.newCDPSession(page);
  const bytes = Number(args.throttle) * 1024;
  await cdp.send('Network.emulateNetworkConditions',
                 { offline: false, latency: 40, downloadThroughput: bytes, uploadThroughput: bytes });
}
await page.goto(base);
await page.waitForFunction(() => window.velmora && window.velmora.page.firstFrameMs, null, { timeout: 120000 });
const firstFrameMs = await page.evaluate(() => window.velmora.page.firstFrameMs);
const splashMs = await page.evaluate(() => performance.getEntriesByType('paint').map((p) => [p.name, p.startTime]));
await page.waitForFunction(() => window.velmora.page.studio.state === 'in', null, { timeout: 300000 });
const studioInMs = await page.evaluate(() => window.velmora.page.studio.inAt);

// The make-up screen, reached by the script's taps, then timed frame by frame
// (a fresh profile: the load above saved settings of its own).
const page2 = await (await browser.newContext(profile)).newPage();
await page2.goto(base + '?test&date=2026-01-15');
await page2.waitForFunction(() => window.velmora && window.velmora.ready);
// Timed steps never wait for data: the studios' package in first.
await page2.waitForFunction(() => window.velmora.page.studio.state === 'in', null, { timeout: 120000 });
for (const line of fs.readFileSync(args.script, 'utf8').split('\n')) {
  const [cmd, ...a] = line.replace(/#.*/, '').trim().split(/\s+/);
  if (cmd === 'wait') await page2.evaluate((n) => window.velmora.step(n), Math.ceil(Number(a[0]) * 60 - 1e-6));
  else if (cmd === 'tap') await page2.evaluate(([x, y]) => {
    Module._velmora_touch(0, 0, Module._velmora_to_view(x, y, 0), Module._velmora_to_view(x, y, 1));
    window.velmora.step(1);
    Module._velmora_touch(2, 0, Module._velmora_to_view(x, y, 0), Module._velmora_to_view(x, y, 1));
    window.velmora.step(1);
  }, a.map(Number));
}
const scene = JSON.parse(await page2.evaluate(() => window.velmora.dump())).scene;
const times = await page2.evaluate((n) => {
  const gl = document.getElementById('canvas').getContext('webgl');
  const px = new Uint8Array(4), out = [];
  for (let i = 0; i < n; ++i) {
    const t0 = performance.now();
    window.velmora.step(1);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
    out.push(performance.now() - t0);
  }
  return out;
}, Number(args.frames || 300));
const mean = times.reduce((a, b) => a + b, 0) / times.length;
console.log(JSON.stringify({ firstFrameMs: Math.round(firstFrameMs), studioInMs: Math.round(studioInMs), paints: splashMs, scene, frames: times.length,
  meanMs: +mean.toFixed(2), fps: +(1000 / mean).toFixed(1), worstMs: +Math.max(...times).toFixed(2) }));
await browser.close();
server.close();
