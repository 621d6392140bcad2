// The browser build in headless Chromium, the way a player on a phone meets it: the page loads,
// the main menu comes up, fingers on the screen go from the menu through the shop and the
// selector into level 0, close its briefing and steer the kitten along the route with the stick
// to the success dialog; then the page is reloaded, and level 1 is open and the coins are kept.
// Then the bad cases: a damaged store in IndexedDB, a browser without WebGL 2, a content pack that
// cannot be fetched. Any error on the page's console that the case does not call for fails the run.
//   node play-in-chromium.mjs APP_DIR OUT_DIR [NAV_REFERENCE [AUTOPLAY_REFERENCE]]
// NAV_REFERENCE: the desktop build's '--follow' lines of level 4's watcher (tools/web-test.sh makes
// them); the same headless run in the page must walk the watcher the same way.
// AUTOPLAY_REFERENCE: the desktop build's '--dump-store' after its autopilot played every level;
// the page's autopilot must end with the same store.
// APP_DIR holds index.html and the game's files; OUT_DIR gets the screenshots and figures.json.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [appDir, outDir, navReference, autoplayReference] = process.argv.slice(2);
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
  // Errors a bad case is meant to cause: each is expected once, and must come. A warning fails the
  // run too (the browser's word on a deprecated API, emscripten's on overlapping syncs, the game's
  // own "warning: " lines): a page that plays cleanly logs none.
  const expectedErrors = [];
  page.on('console', (m) => {
    const expected = m.type() === 'error' && expectedErrors.find((e) => !e.seen && e.pattern.test(m.text()));
    if (expected) expected.seen = m.text();
    else if (m.type() === 'error') fail('console error: ' + m.text());
    else if (m.type() === 'warn' || m.type() === 'warning') fail('console warning: ' + m.text());
  });
  page.on('pageerror', (e) => fail('page error: ' + e.message));
  const url = `http://127.0.0.1:${port}/`;

  const query = (p, on = page) => on.evaluate((q) => JSON.parse(Module.ccall('pt_web_query', 'string', ['string'], [q])), p);
  // Waits count the seconds the game stepped, not the wall clock: on a busy machine the software
  // rasteriser gives few frames, and the game runs slower but the same.
  const stepped = () => page.evaluate(() => (window.Module && Module.ptSteppedSeconds) || 0);
  const waitFor = async (what, fn, arg, seconds) => {
    const start = await stepped();
    const wallLimit = Date.now() + 300 * 1000;  // a page that never starts the game
    while (Date.now() < wallLimit) {
      if (await page.evaluate(fn, arg).catch(() => false)) return true;
      if ((await stepped()) - start > seconds) break;
      await new Promise((r) => setTimeout(r, 100));
    }
    fail(`${what} (not within ${seconds} s of play)`);
    return false;
  };
  const waitScene = (name, seconds) =>
    waitFor(`the scene ${name}`, (n) => window.Module && Module.ptScene === n, name, seconds);
  const playFor = async (seconds) => {
    const end = (await stepped()) + seconds;
    while ((await stepped()) < end) await new Promise((r) => setTimeout(r, 100));
  };
  const waitShown = (p, seconds) =>
    waitFor(`${p} shown`, (q) => {
      if (!window.Module || !Module.ccall) return false;
      const a = JSON.parse(Module.ccall('pt_web_query', 'string', ['string'], [q]));
      return a.found && a.active;
    }, p, seconds);
  // A UI object once it has come to rest on the screen (menus slide their panels in): what the
  // page's query says of it then, or the last answer when it did not settle within ten seconds.
  const atRest = async (p, on = page) => {
    let a = null;
    for (let i = 0, still = 0; i < 100 && still < 3; ++i) {
      const b = await query(p, on);
      const inside = b.found && b.active && b.rect && b.rect[0] >= 0 && b.rect[1] >= 0;
      still = inside && a && JSON.stringify(a.rect) === JSON.stringify(b.rect) ? still + 1 : 0;
      a = b;
      await new Promise((r) => setTimeout(r, 100));
    }
    return a;
  };
  // A finger on the middle of a UI object, at the page position of its canvas pixels, once the
  // object has come to rest.
  const touch = async (p, on = page) => {
    const a = await atRest(p, on);
    if (!a || !a.found || !a.rect) { fail(`${p}: nothing to touch`); return; }
    const at = await on.evaluate((r) => {
      const c = document.getElementById('canvas');
      const box = c.getBoundingClientRect();
      return { x: box.left + (r[0] + r[2] / 2) * box.width / c.width,
               y: box.top + (r[1] + r[3] / 2) * box.height / c.height };
    }, a.rect);
    await on.touchscreen.tap(at.x, at.y);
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
  if (!(await waitFor('the main menu', () => window.Module && Module.ptScene === 'MainMenu', null, 60))) throw new Error('no main menu');
  figures.secondsToMainMenuScene = (Date.now() - t0) / 1000;
  figures.menuFramesPerSecond = await frameRate(3);
  if (!(await waitShown('MainCanvas/Panel/Play', 30))) throw new Error('the menu never became usable');
  figures.secondsToMenuButtons = (Date.now() - t0) / 1000;
  // The picture shows the panel, not its slide: its buttons come in one after another.
  const menuAtRest = async () => { for (const b of ['Play', 'Skin', 'Links']) await atRest('MainCanvas/Panel/' + b); };
  await menuAtRest();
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
  // A first play: after the opening, the tutorial's pages, read to the last.
  if (!(await waitShown('TutorialCanvas/Page0', 30))) throw new Error('the tutorial never showed');
  await page.screenshot({ path: path.join(outDir, 'level0-tutorial.png') });
  for (const next of ['TutorialCanvas/Page0/Next', 'TutorialCanvas/Page1/Next', 'TutorialCanvas/Page2/Next']) {
    if (!(await waitShown(next, 5))) throw new Error(`the tutorial page of ${next} did not show`);
    await touch(next);
  }
  if (!(await waitShown('GameCanvas/InfoBox/OK', 60))) throw new Error('the briefing never showed');
  await page.screenshot({ path: path.join(outDir, 'level0-briefing.png') });
  await touch('GameCanvas/InfoBox/OK');
  await waitShown('ControlsCanvas/Joystick', 10);
  figures.level0FramesPerSecond = await frameRate(5);
  await page.screenshot({ path: path.join(outDir, 'level0.png') });

  // Level 0's route with a thumb on the stick: each moment the stick points from the kitten to the
  // checkpoint in the kitten's own frame (up walks ahead, sideways steps aside), so the kitten
  // walks straight at it whichever way the camera looks; at the bins the action button is tapped.
  const client = await page.target().createCDPSession();
  const pageAt = (canvasPoint) => page.evaluate((q) => {
    const c = document.getElementById('canvas');
    const box = c.getBoundingClientRect();
    return { x: box.left + q[0] * box.width / c.width, y: box.top + q[1] * box.height / c.height };
  }, canvasPoint);
  const thumb = (type, at) => client.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: at.x, y: at.y, id: 7 }] });
  const route = ['CP1Lane', 'CP2Gate', 'CP3Bins', 'CP4Bench', 'CP5Home'];
  const shown = async (p) => { const a = await query(p); return a.found && a.active; };
  for (let i = 0; i < route.length; ++i) {
    const cp = await query('Levels/Level00/Route/' + route[i]);
    if (!cp.found || !cp.active) throw new Error(`the checkpoint ${route[i]} is not shown`);
    const done = async () => (i + 1 < route.length ? shown('Levels/Level00/Route/' + route[i + 1])
                                                   : shown('GameCanvas/SuccessBox'));
    const stick = (await query('ControlsCanvas/Joystick')).rect;
    const centre = [stick[0] + stick[2] / 2, stick[1] + stick[3] / 2];
    await thumb('touchStart', await pageAt(centre));
    const until = (await stepped()) + 60;
    let reached = false;
    while ((await stepped()) < until) {
      if (await done()) { reached = true; break; }
      if (route[i] === 'CP3Bins' && await shown('GameCanvas/ActionButton')) break;
      const k = await query('Kitten');
      const to = [cp.position[0] - k.position[0], cp.position[2] - k.position[2]];
      const side = to[0] * k.right[0] + to[1] * k.right[2];
      const ahead = to[0] * k.forward[0] + to[1] * k.forward[2];
      const len = Math.hypot(side, ahead) || 1;
      const reach = stick[2] * 0.45;
      await thumb('touchMove', await pageAt([centre[0] + side / len * reach, centre[1] - ahead / len * reach]));
      await new Promise((r) => setTimeout(r, 60));
    }
    await thumb('touchEnd');
    if (route[i] === 'CP3Bins' && !reached) {
      await touch('GameCanvas/ActionButton');
      await waitFor('the bins done', (q) => JSON.parse(Module.ccall('pt_web_query', 'string', ['string'], [q])).active,
                    'Levels/Level00/Route/' + route[i + 1], 10);
      reached = true;
    }
    if (!reached) throw new Error(`the kitten did not reach ${route[i]}`);
    if (i + 1 < route.length) await waitShown('ControlsCanvas/Joystick', 10);  // the controls come back after an action
  }
  await waitShown('GameCanvas/SuccessBox', 10);
  await page.screenshot({ path: path.join(outDir, 'level0-success.png') });
  // The sound: the first touch let the page's sound start, and the taps and the win were heard
  // (mixed for the speakers, not silence).
  const audio = await page.evaluate(() => Module.ptAudio || null);
  figures.audio = audio;
  if (!audio) fail('the game opened no Web Audio output');
  else if (audio.state !== 'running' || audio.blocks < 10 || !(audio.peak > 0.01))
    fail('the sound did not play: ' + JSON.stringify(audio));
  await new Promise((r) => setTimeout(r, 2500));  // the level completes a second after the dialog
  await touch('GameCanvas/SuccessBox/Next');
  if (!(await waitScene('LevelSelector', 20))) throw new Error('Next did not lead to the selector');
  await waitShown('Canvas/Levels/Level1/Number', 10);
  await playFor(1);  // the selector has laid out its locks
  await page.screenshot({ path: path.join(outDir, 'selector-after-win.png') });
  const won = await page.evaluate(() => Module.ptStoreJson);
  if (!/"Level":1\b/.test(won || '') || !/"TotalMoney":200\b/.test(won || ''))
    fail('after the win the store should hold level 1 and 200 coins: ' + won);
  if (await shown('Canvas/Levels/Level2/Number')) fail('level 2 shows as open after winning level 0');
  // The page's files are its memory: after a level the game has written none but the store
  // (the desktop's model cache has no place in a page, whose files go with it).
  const written = await page.evaluate(() => {
    const files = [];
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const p = (dir === '/' ? '' : dir) + '/' + name;
        if (FS.isDir(FS.stat(p).mode)) walk(p); else files.push(p);
      }
    };
    for (const top of FS.readdir('/'))
      if (!['.', '..', 'content', 'usr', 'dev', 'proc', 'save'].includes(top)) walk('/' + top);
    return files;
  });
  if (written.length) fail('the game wrote files into the page\'s memory: ' + written.slice(0, 5).join(' '));
  figures.wasmHeapBytes = await page.evaluate(() => (Module.HEAP8 ? Module.HEAP8.length : 0));
  figures.jsHeapBytes = await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0));
  await waitFor('the store written back to IndexedDB', () => (Module.ptSyncs | 0) > 0, null, 10);
  // Syncs asked for at once (a frame's write-back while the page syncs) run one after another, each
  // caller told in its turn, and emscripten never sees two in flight (its warning fails the run).
  const overlapping = await page.evaluate(() => new Promise((resolve) => {
    const told = [];
    const waitedBefore = Module.ptSyncsWaited | 0;
    const ask = (name) => FS.syncfs(false, (err) => {
      told.push(err ? name + ': ' + (err.message || err) : name);
      if (told.length === 3) resolve({ told, waited: (Module.ptSyncsWaited | 0) - waitedBefore });
    });
    ask('first'); ask('second'); ask('third');
  }));
  figures.overlappingSyncs = overlapping;
  if (overlapping.told.join(' ') !== 'first second third' || overlapping.waited < 2)
    fail('three syncs asked for at once should end in turn, the last two after waiting: ' + JSON.stringify(overlapping));

  // The second visit: what the first stored comes back from IndexedDB.
  await page.reload();
  if (await waitScene('MainMenu', 60)) {
    const again = await page.evaluate(() => Module.ptStoreJson);
    if (!/"loading":1/.test(again || '') || !/"Level":1\b/.test(again || '') || !/"TotalMoney":200\b/.test(again || ''))
      fail('after a reload the store lost what the first visit wrote: ' + again);
    // The selector of the second visit shows level 1 open.
    if (await waitShown('MainCanvas/Panel/Play', 40)) {
      await playFor(2);
      await touch('MainCanvas/Panel/Play');
      if (await waitScene('Inapp', 10) && await waitShown('ShopCanvas/Play', 10)) {
        await touch('ShopCanvas/Play');
        if (await waitScene('LevelSelector', 10)) {
          await waitShown('Canvas/Levels/Level1/Number', 10);
          await page.screenshot({ path: path.join(outDir, 'selector-after-reload.png') });
        }
      }
    }
  }

  // A damaged store in IndexedDB, as the desktop meets a damaged file: one value's bytes flipped
  // (its row fails its check). The game says so, keeps the damaged file aside, carries the values
  // that still read back into a fresh store, and plays on.
  const flipped = await page.evaluate(() => new Promise((resolve) => {
    const bytes = FS.readFile('/save/progress.db');
    const key = new TextEncoder().encode('TotalMoney');
    let at = -1;
    for (let i = 0; at < 0 && i + key.length <= bytes.length; ++i)
      if (key.every((b, j) => bytes[i + j] === b)) at = i;
    if (at < 0) { resolve(false); return; }
    bytes[at + 10] ^= 0x5a;
    FS.writeFile('/save/progress.db', bytes);
    FS.syncfs(false, (err) => resolve(!err));
  }));
  if (!flipped) throw new Error('could not damage the stored progress in IndexedDB');
  const damageSaid = { pattern: /Progress store .*progress\.db is damaged .*moved it aside/, seen: null };
  expectedErrors.push(damageSaid);
  await page.reload();
  if (await waitScene('MainMenu', 60)) {
    const after = await page.evaluate(() => Module.ptStoreJson);
    if (!/"Level":1\b/.test(after || '')) fail('the values that still read back were not carried over: ' + after);
    if (/"TotalMoney":200\b/.test(after || '')) fail('the damaged value was taken as it was: ' + after);
    const files = await page.evaluate(() => FS.readdir('/save'));
    if (!files.some((f) => /^progress\.db\.damaged-\d{8}-\d{6}/.test(f)))
      fail('the damaged store was not kept aside: ' + files.join(' '));
    if (await waitShown('MainCanvas/Panel/Play', 40)) {
      await menuAtRest();
      await page.screenshot({ path: path.join(outDir, 'main-menu-after-damage.png') });
    }
  }
  if (!damageSaid.seen) fail('the damaged store was not reported');

  // Pages that cannot run the game say why over the canvas, on their own fresh profile each.
  const badPage = async (name, prepare, wanted) => {
    const context = await browser.createBrowserContext();
    const p = await context.newPage();
    await p.setViewport({ width: 1280, height: 720 });
    const errors = [];
    p.on('pageerror', (e) => errors.push(e.message));
    await prepare(p);
    await p.goto(url);
    const said = await p.waitForFunction((w) => {
      const o = document.getElementById('overlay');
      return o && getComputedStyle(o).display !== 'none' && new RegExp(w).test(document.getElementById('status').textContent) &&
             document.getElementById('bar').style.display === 'none';
    }, { timeout: 60000 }, wanted.source).then(() => true, () => false);
    const text = await p.evaluate(() => document.getElementById('status').textContent);
    await p.screenshot({ path: path.join(outDir, name + '.png') });
    if (!said) fail(`${name}: the page should say ${wanted}, it says "${text}" (errors: ${errors.join('; ')})`);
    figures[name] = text;
    await context.close();
  };
  await badPage('no-webgl2', (p) => p.evaluateOnNewDocument(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      return type === 'webgl2' ? null : get.call(this, type, ...rest);
    };
  }), /needs WebGL 2/);
  await badPage('content-missing', async (p) => {
    await p.setRequestInterception(true);
    p.on('request', (r) => (r.url().endsWith('/pawtrail.data') ? r.respond({ status: 404, body: 'gone' }) : r.continue()));
  }, /pawtrail\.data/);

  // Screens of other shapes, on one page resized: a long phone held sideways and a tablet get the
  // whole screen, drawn at their pixel density; a window wider than 21:9 or a phone held upright
  // gets bars beside or above the nearest shape. On the phone a finger on Play opens the shop.
  {
    const context = await browser.createBrowserContext();
    const p = await context.newPage();
    const problems = [];
    p.on('console', (m) => { if (['error', 'warn', 'warning'].includes(m.type())) problems.push(m.text()); });
    p.on('pageerror', (e) => problems.push(e.message));
    const screen = (w, h, dpr) => p.setViewport({ width: w, height: h, deviceScaleFactor: dpr, isMobile: true, hasTouch: true });
    await screen(844, 390, 2);
    await p.goto(url);
    const usable = await p.waitForFunction(() => {
      if (!window.Module || !Module.ccall || Module.ptScene !== 'MainMenu') return false;
      const a = JSON.parse(Module.ccall('pt_web_query', 'string', ['string'], ['MainCanvas/Panel/Play']));
      return a.found && a.active;
    }, { timeout: 300000, polling: 200 }).then(() => true, () => false);
    if (!usable) fail('the phone-shaped page never showed its menu');
    const shapes = [  // [width, height, pixel ratio] of the window, [left, top, width, height] of the canvas
      { screen: [1024, 768, 1], canvas: [0, 0, 1024, 768] },
      { screen: [1600, 400, 1], canvas: [(1600 - 400 * 21 / 9) / 2, 0, 400 * 21 / 9, 400] },
      { screen: [390, 844, 3], canvas: [0, (844 - 390 * 3 / 4) / 2, 390, 390 * 3 / 4] },
      { screen: [844, 390, 2], canvas: [0, 0, 844, 390] },
    ];
    for (const shape of shapes) {
      await screen(...shape.screen);
      await new Promise((r) => setTimeout(r, 300));
      const got = await p.evaluate(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        return { box: [r.left, r.top, r.width, r.height], pixels: [c.width, c.height] };
      });
      const dpr = shape.screen[2];
      if (got.box.some((v, i) => Math.abs(v - shape.canvas[i]) > 1) ||
          Math.abs(got.pixels[0] - shape.canvas[2] * dpr) > 1 || Math.abs(got.pixels[1] - shape.canvas[3] * dpr) > 1)
        fail(`a ${shape.screen.join('x')} screen: the canvas should be at ${shape.canvas.map((v) => v.toFixed(1))} ` +
             `with ${shape.canvas[2] * dpr}x${shape.canvas[3] * dpr} pixels, it is at ${got.box.map((v) => v.toFixed(1))} ` +
             `with ${got.pixels.join('x')}`);
    }
    if (usable) {
      for (const b of ['Play', 'Skin', 'Links']) await atRest('MainCanvas/Panel/' + b, p);
      await p.screenshot({ path: path.join(outDir, 'main-menu-phone.png') });
      await touch('MainCanvas/Panel/Play', p);
      const shop = await p.waitForFunction(() => Module.ptScene === 'Inapp', { timeout: 60000 }).then(() => true, () => false);
      if (!shop) fail('on the phone-shaped page Play did not open the shop');
    }
    if (problems.length) fail('the phone-shaped page: ' + problems.join('; '));
    await context.close();
  }

  // Navigation as on the desktop: the same headless run of level 4 (the autopilot eats the biscuit
  // and runs from the watcher, who chases it along the baked mesh) in the page and on the desktop;
  // the watcher's positions, four a second, agree within a few centimetres.
  if (navReference) {
    const wanted = fs.readFileSync(navReference, 'utf8').split('\n').filter((l) => l.startsWith('follow '));
    const moving = wanted.filter((l, i) => i > 0 && l.split(' ').slice(2).join(' ') !== wanted[i - 1].split(' ').slice(2).join(' '));
    if (moving.length < 10) fail(`the desktop's watcher hardly moved (${moving.length} changes): ${navReference}`);
    const context = await browser.createBrowserContext();
    const p = await context.newPage();
    const lines = [];
    const problems = [];
    p.on('console', (m) => {
      if (m.text().startsWith('follow ')) lines.push(m.text());
      else if (['error', 'warn', 'warning'].includes(m.type())) problems.push(m.text());
    });
    p.on('pageerror', (e) => problems.push(e.message));
    const args = ['--headless', '--scene', 'MainScene', '--set', 'Level=4', '--autoplay', '--seconds', '40',
                  '--follow', 'Levels/Level04/Watcher'];
    const t = Date.now();
    await p.goto(url + '?' + args.map((a) => 'arg=' + encodeURIComponent(a)).join('&'));
    for (let i = 0; i < 1800 && lines.length < wanted.length && !problems.length; ++i) await new Promise((r) => setTimeout(r, 100));
    figures.level4HeadlessSeconds = (Date.now() - t) / 1000;
    await context.close();
    if (problems.length) fail('the headless level 4 in the page: ' + problems.join('; '));
    let worst = 0, worstAt = '';
    for (let i = 0; i < wanted.length; ++i) {
      const a = wanted[i].split(' '), b = (lines[i] || '').split(' ');
      if (a[1] !== b[1] || a.length !== b.length) { fail(`watcher: the desktop says "${wanted[i]}", the page "${lines[i]}"`); break; }
      if (a[2] === 'none') continue;
      const d = Math.hypot(a[2] - b[2], a[3] - b[3], a[4] - b[4]);
      if (d > worst) { worst = d; worstAt = a[1]; }
    }
    figures.watcherLargestGapMetres = worst;
    figures.watcherGapAtSecond = worstAt;
    if (worst > 0.05) fail(`the watcher walked ${worst.toFixed(3)} m away from the desktop's way (at ${worstAt} s)`);
  }

  // Every level as the page plays itself: the autopilot from the first scene to the last level,
  // headless, wins them all and ends with the store the desktop's autopilot ends with (each
  // level's coins, the looks it bought, the level reached).
  if (autoplayReference) {
    const wanted = fs.readFileSync(autoplayReference, 'utf8').split('\n').filter((l) => l.startsWith('{')).pop();
    if (!wanted || !/"Level":14\b/.test(wanted)) fail(`the desktop's autopilot did not win every level: ${wanted}`);
    const context = await browser.createBrowserContext();
    const p = await context.newPage();
    let got = null;
    const problems = [];
    p.on('console', (m) => {
      if (m.text().startsWith('{')) got = m.text();
      else if (['error', 'warn', 'warning'].includes(m.type())) problems.push(m.text());
    });
    p.on('pageerror', (e) => problems.push(e.message));
    const args = ['--headless', '--autoplay', '--seconds', '3000', '--dump-store'];
    const t = Date.now();
    await p.goto(url + '?' + args.map((a) => 'arg=' + encodeURIComponent(a)).join('&'));
    for (let i = 0; i < 3000 && got === null && !problems.length; ++i) await new Promise((r) => setTimeout(r, 100));
    figures.everyLevelHeadlessSeconds = (Date.now() - t) / 1000;
    await context.close();
    if (problems.length) fail('the autopilot in the page: ' + problems.join('; '));
    else if (got !== wanted) fail(`the autopilot in the page ended with ${got}, the desktop's with ${wanted}`);
  }
} catch (e) {
  fail(e.message);
  if (browser) {
    const pages = await browser.pages();
    if (pages.length) await pages[pages.length - 1].screenshot({ path: path.join(outDir, 'failure.png') }).catch(() => {});
  }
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
