// The browser build in headless Chromium, the way a player on a phone meets it: the page loads,
// the main menu comes up, fingers on the screen go from the menu through the shop and the
// selector into level 0 and close its briefing; then the page is reloaded and what the first visit
// stored is still there. Any error on the page's console fails the run.
//   node play-in-chromium.mjs APP_DIR OUT_DIR
// APP_DIR holds index.html and the game's files; OUT_DIR gets the screenshots and figures.json.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [appDir, outDir] = process.argv.slice(2);
if (!appDir || !outDir || !fs.existsSync(path.join(appDir, 'index.html'))) {
  console.error('usage: node play-in-chromium.mjs APP_DIR OUT_DIR (APP_DIR with index.html)');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const failures = [];
const fail = (what) => { failures.push(what); console.error('FAIL: ' + what); };

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
    s.on('error', reject);
  });
}

async function waitForServer(port) {
  for (let i = 0; i < 100; ++i) {
    const ok = await new Promise((resolve) => {
      const c = net.connect(port, '127.0.0.1', () => { c.end(); resolve(true); });
      c.on('error', () => resolve(false));
    });
    if (ok) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('the page server did not start on port ' + port);
}

const port = await freePort();
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', appDir],
                     { stdio: 'ignore' });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pawtrail-chromium-'));
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', '--no-first-run'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
let browser;
const figures = {};
try {
  await waitForServer(port);
  browser = await puppeteer.launch({ executablePath: process.env.PT_CHROMIUM || '/usr/bin/chromium',
                                     headless: 'new', userDataDir: profile, args });
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720, hasTouch: true, isMobile: false });
  page.on('console', (m) => {
    if (m.type() === 'error') fail('console error: ' + m.text());
    else if (m.type() === 'warning') console.log('page warning: ' + m.text());
  });
  page.on('pageerror', (e) => fail('page error: ' + e.message));
  const url = `http://127.0.0.1:${port}/`;

  const query = (p) => page.evaluate((q) => JSON.parse(Module.ccall('pt_web_query', 'string', ['string'], [q])), p);
  const waitFor = async (what, fn, arg, seconds) => {
    try {
      await page.waitForFunction(fn, { timeout: seconds * 1000, polling: 100 }, arg);
      return true;
    } catch (e) {
      fail(`${what} (not within ${seconds} s)`);
      return false;
    }
  };
  const waitScene = (name, seconds) =>
    waitFor(`the scene ${name}`, (n) => window.Module && Module.ptScene === n, name, seconds);
  const waitShown = (p, seconds) =>
    waitFor(`${p} shown`, (q) => {
      if (!window.Module || !Module.ccall) return false;
      const a = JSON.parse(Module.ccall('pt_web_query', 'string', ['string'], [q]));
      return a.found && a.active;
    }, p, seconds);
  // A finger on the middle of a UI object, at the page position of its canvas pixels, once the
  // object has come to rest on the screen (menus slide their panels in).
  const touch = async (p) => {
    let a = null;
    for (let i = 0, still = 0; i < 100 && still < 3; ++i) {
      const b = await query(p);
      const inside = b.found && b.active && b.rect && b.rect[0] >= 0 && b.rect[1] >= 0;
      still = inside && a && JSON.stringify(a.rect) === JSON.stringify(b.rect) ? still + 1 : 0;
      a = b;
      await new Promise((r) => setTimeout(r, 100));
    }
    if (!a || !a.found || !a.rect) { fail(`${p}: nothing to touch`); return; }
    const at = await page.evaluate((r) => {
      const c = document.getElementById('canvas');
      const box = c.getBoundingClientRect();
      return { x: box.left + (r[0] + r[2] / 2) * box.width / c.width,
               y: box.top + (r[1] + r[3] / 2) * box.height / c.height };
    }, a.rect);
    await page.touchscreen.tap(at.x, at.y);
  };
  const frameRate = async (seconds) => {
    const f0 = await page.evaluate(() => Module.ptFrames);
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const f1 = await page.evaluate(() => Module.ptFrames);
    return (f1 - f0) / seconds;
  };

  // The first visit: a fresh profile, nothing stored.
  const t0 = Date.now();
  await page.goto(url);
  if (!(await waitScene('MainMenu', 60))) throw new Error('no main menu');
  figures.secondsToMainMenuScene = (Date.now() - t0) / 1000;
  figures.menuFramesPerSecond = await frameRate(3);
  if (!(await waitShown('MainCanvas/Panel/Play', 30))) throw new Error('the menu never became usable');
  figures.secondsToMenuButtons = (Date.now() - t0) / 1000;
  await page.screenshot({ path: path.join(outDir, 'main-menu.png') });
  const firstStore = await page.evaluate(() => Module.ptStoreJson);
  if (!/"loading":1/.test(firstStore || '')) fail('the menu did not store that its overlay finished: ' + firstStore);

  await touch('MainCanvas/Panel/Play');
  if (!(await waitScene('Inapp', 10))) throw new Error('Play did not open the shop');
  await waitShown('ShopCanvas/Play', 10);
  await page.screenshot({ path: path.join(outDir, 'shop.png') });
  await touch('ShopCanvas/Play');
  if (!(await waitScene('LevelSelector', 10))) throw new Error('the shop did not open the selector');
  await waitShown('Canvas/Levels/Level0', 10);
  await page.screenshot({ path: path.join(outDir, 'selector.png') });
  await touch('Canvas/Levels/Level0');
  if (!(await waitScene('MainScene', 30))) throw new Error('level 0 did not open');
  if (!(await waitShown('GameCanvas/InfoBox/OK', 90))) throw new Error('the briefing never showed');
  await page.screenshot({ path: path.join(outDir, 'level0-briefing.png') });
  await touch('GameCanvas/InfoBox/OK');
  await waitShown('ControlsCanvas/Joystick', 10);
  figures.level0FramesPerSecond = await frameRate(5);
  await page.screenshot({ path: path.join(outDir, 'level0.png') });
  figures.wasmHeapBytes = await page.evaluate(() => (Module.HEAP8 ? Module.HEAP8.length : 0));
  figures.jsHeapBytes = await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0));
  await waitFor('the store written back to IndexedDB', () => (Module.ptSyncs | 0) > 0, null, 10);

  // The second visit: what the first stored comes back from IndexedDB.
  await page.reload();
  if (await waitScene('MainMenu', 60)) {
    const again = await page.evaluate(() => Module.ptStoreJson);
    if (!/"loading":1/.test(again || '')) fail('after a reload the store lost what the first visit wrote: ' + again);
  }
} catch (e) {
  fail(e.message);
} finally {
  if (browser) await browser.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
console.log(JSON.stringify(figures));
if (failures.length) {
  console.error(`${failures.length} failure(s) in the browser`);
  process.exit(1);
}
console.log('browser test passed');
