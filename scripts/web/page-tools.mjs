// What the page checks share: the site served on 127.0.0.1 at a port the
// system picks (no clash with other runs), headless Chromium with software
// WebGL, and a test page stepped by hand: frames, dumps, taps, play scripts.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
                '.png': 'image/png' };

export function serveSite(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const file = path.join(root, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404); res.end(); return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

export function launchBrowser(chromium) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args });
}

// A page opened for tests, stepped by hand.
export const frames = (page, n) => page.evaluate((n) => window.velmora.step(n), n);
export const dump = async (page) => JSON.parse(await page.evaluate(() => window.velmora.dump()));
export const framesFor = (s) => (s > 0 ? Math.ceil(s * 60 - 1e-6) : 0);

// A tap at page (CSS) coordinates by a finger or the mouse, a frame apart.
export async function tapPage(page, touch, px, py) {
  const cdp = await page.context().newCDPSession(page);
  if (touch) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: px, y: py, id: 0 }] });
    await frames(page, 1);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  } else {
    await cdp.send('Input.dispatchMouseEvent', { type: 'mousePressed', x: px, y: py, button: 'left', buttons: 1, clickCount: 1 });
    await frames(page, 1);
    await cdp.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x: px, y: py, button: 'left', buttons: 0, clickCount: 1 });
  }
  await frames(page, 1);
  await cdp.detach();
}
// The same at a design point (window points, as the play scripts have them).
export async function tapAt(page, touch, x, y) {
  const [px, py] = await page.evaluate(([x, y]) => window.velmora.toPage(x, y), [x, y]);
  await tapPage(page, touch, px, py);
}
// A play script's waits, taps and back keys (from line `from` to line `to`,
// comments and blank lines not counted); shots and dumps are left out.
export async function play(page, text, from = 0, to = Infinity) {
  const lines = text.split('\n').map((l) => l.replace(/#.*/, '').trim()).filter(Boolean).slice(from, to);
  for (const [cmd, ...a] of lines.map((l) => l.split(/\s+/))) {
    const n = a.map(Number);
    if (cmd === 'wait') await frames(page, framesFor(n[0]));
    else if (cmd === 'frames') await frames(page, n[0]);
    else if (cmd === 'tap') await tapAt(page, true, n[0], n[1]);
    else if (cmd === 'key' && a[0] === 'back') await page.keyboard.press('Escape');
  }
}
