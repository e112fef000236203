// The web build played in Debian's chromium (headless, WebGL 2 through
// SwiftShader) at a phone's viewport with real touches; what happened is read
// from the page's console, where the game prints the same JSON events as its
// --report file. Run by ./test: node --test tests/browser/
//   HEXMARCH_SITE   the built site folder (default build/web/site)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveSite } from '../../app/web/serve_site.mjs';

const site = process.env.HEXMARCH_SITE || fileURLToPath(new URL('../../build/web/site', import.meta.url));
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const small = { viewport: { width: 270, height: 480 }, deviceScaleFactor: 1 };  // for the built-in player's runs

// Where the HUD's controls sit at the phone viewport, CSS pixels (the canvas
// scaler fits 1080x1920 to 1170x2532 device pixels: 1.195 each).
const startButton = { x: 195, y: 700 };
const joystick = { x: 195, y: 716 };
const menuButtons = [{ x: 195, y: 740 }, { x: 195, y: 685 }];  // next, retry
// A sideways drag moves the squad 0.01 units a device pixel: a lane (4 units) is 133 CSS pixels.
const laneWidth = 133;

// The lane of level 1's platforms, seconds after the start at 10 units a
// second (at 15, 30, 45, 62, 80 and 96 units), in between a straight line.
function laneAt(t) {
  const knots = [[0, 0], [1.5, 0], [3.0, -1], [4.5, 1], [6.2, 0], [8.0, -1], [9.6, 1], [20, 1]];
  for (let i = 1; i < knots.length; ++i) {
    const [t0, l0] = knots[i - 1], [t1, l1] = knots[i];
    if (t <= t1) return l0 + ((l1 - l0) * (Math.max(t, t0) - t0)) / (t1 - t0);
  }
  return 1;
}

let server, url, browser;

before(async () => {
  ({ server, url } = await serveSite(site));
  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu',
      '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A page with its console's game events collected.
async function open(options, address = url, setUp) {
  const context = await browser.newContext(options);
  if (setUp) await context.addInitScript(setUp);
  const page = await context.newPage();
  const game = { page, context, events: [], errors: [], messages: [] };
  page.on('console', (m) => {
    game.messages.push(m.text());
    if (!m.text().startsWith('{')) return;
    try { game.events.push(JSON.parse(m.text())); } catch { /* a log line that looks like JSON */ }
  });
  page.on('pageerror', (e) => game.errors.push(e.message));
  await page.goto(address);
  return game;
}

// Waits for an event matching `match` among those after index `from`.
async function waitFor(game, match, { from = 0, seconds = 60 } = {}) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const found = game.events.slice(from).find(match);
    if (found) return found;
    if (Date.now() > deadline) {
      assert.fail(`no event like ${match} in ${seconds} s; saw ${JSON.stringify(game.events.slice(-6))}` +
        (game.errors.length ? `; page errors: ${game.errors.join('; ')}` : ''));
    }
    await game.page.waitForTimeout(100);
  }
}

const level = (name) => (e) => e.event === 'scene-loaded' && e.scene === name;
const ended = (e) => e.event === 'level-ended';

// How varied a screenshot is: quantised colours seen and the share of the commonest.
async function looks(page) {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    let green = 0;  // the start button's colour
    for (let i = 0; i < px.length; i += 4 * 7) {
      const key = (px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | px[i + 2] >> 4;
      counts.set(key, (counts.get(key) || 0) + 1);
      if (px[i + 1] > px[i] + 60 && px[i + 1] > px[i + 2] + 60) ++green;
    }
    const total = [...counts.values()].reduce((a, b) => a + b, 0);
    return { colours: counts.size, commonest: Math.max(...counts.values()) / total, counts: [...counts],
      green: green / total };
  }, png);
}

// Share of pixels whose quantised colour differs in amount between two looks.
function difference(a, b) {
  const one = new Map(a.counts), two = new Map(b.counts);
  const keys = new Set([...one.keys(), ...two.keys()]);
  let moved = 0, total = 0;
  for (const k of keys) {
    moved += Math.abs((one.get(k) || 0) - (two.get(k) || 0));
    total += (one.get(k) || 0) + (two.get(k) || 0);
  }
  return moved / total;
}

function assertIsTheGame(look, what) {
  assert.ok(look.colours >= 24 && look.commonest < 0.7, `${what} looks blank: ${look.colours} colours, ` +
    `the commonest covers ${(look.commonest * 100).toFixed(0)}%`);
}

// Real touches through the browser's input pipeline (Chrome DevTools Protocol).
async function touchDriver(game) {
  const cdp = await game.context.newCDPSession(game.page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 })),
  });
  return {
    down: (p) => send('touchStart', [p]),
    move: (p) => send('touchMove', [p]),
    up: () => send('touchEnd', []),
    async tap(p) {
      await send('touchStart', [p]);
      await game.page.waitForTimeout(80);
      await send('touchEnd', []);
    },
  };
}

describe('the web build played with touches', () => {
  test('touches start the run, hold and steer it, and the joystick fights the arena to its end', async () => {
    const game = await open(phone, url, () => {
      window.vibrations = [];
      navigator.vibrate = (pattern) => { window.vibrations.push(pattern); return true; };
    });
    await waitFor(game, level('Level 1'));
    await game.page.waitForTimeout(500);
    // One drawing pixel per screen pixel: the canvas's buffer is its box times the device pixel ratio.
    const buffer = () => game.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const box = c.getBoundingClientRect();
      return [c.width, c.height, Math.round(box.width * devicePixelRatio), Math.round(box.height * devicePixelRatio)];
    });
    assert.deepEqual(await buffer(), [1170, 2532, 1170, 2532]);
    const runner = await looks(game.page);
    assertIsTheGame(runner, 'the runner');

    const finger = await touchDriver(game);
    await finger.tap(startButton);
    // Hold the squad on and steer it onto each of level 1's platforms; held
    // still, it would meet only the two in the middle lane.
    const start = Date.now();
    await finger.down({ x: 195, y: 560 });
    while (Date.now() - start < 14000) {
      await finger.move({ x: 195 + laneWidth * laneAt((Date.now() - start) / 1000), y: 560 });
      await game.page.waitForTimeout(30);
    }
    await finger.up();
    // Every encounter of level 1 is won: soft impacts only, which vibrate nothing.
    assert.deepEqual(await game.page.evaluate(() => window.vibrations), []);

    // The arena: the battle camera shows it and the joystick steers the platform.
    await game.page.waitForTimeout(3000);
    const arena = await looks(game.page);
    assertIsTheGame(arena, 'the arena');
    assert.ok(difference(runner, arena) > 0.25, 'the arena looks like the runner');
    await finger.down(joystick);
    const fightEnd = Date.now() + 60000;
    let step = 0;
    while (Date.now() < fightEnd && !game.events.some(ended)) {
      const angle = (step++ * Math.PI) / 6;
      await finger.move({ x: joystick.x + 55 * Math.cos(angle), y: joystick.y - 55 * Math.sin(angle) });
      await game.page.waitForTimeout(250);
      if (step % 24 === 0) {
        // Now and then let go and press where the menus' buttons show.
        await finger.up();
        for (const button of menuButtons) await finger.tap(button);
        await finger.down(joystick);
      }
    }
    await finger.up();
    const result = await waitFor(game, ended, { seconds: 5 });
    assert.equal(result.stage, 'battle', 'the squad reached the arena');
    assert.ok(result.absorbed >= 4, `the held, steered squad absorbed only ${result.absorbed} platforms`);
    // A battle ends only through contacts, and each one is a heavy impact.
    const vibrations = await game.page.evaluate(() => window.vibrations);
    assert.ok(vibrations.some((p) => p.length === 1 && p[0] === 40), `no heavy impact in ${JSON.stringify(vibrations)}`);
    // The first touch let the page's sound start: the mixer has been pulled block after block since.
    const sound = await game.page.evaluate(() => ({ blocks: window.hexmarchAudioBlocks || 0,
                                                   state: Module.hexmarchAudio && Module.hexmarchAudio.context.state }));
    assert.equal(sound.state, 'running', 'the sound started with the first touch');
    assert.ok(sound.blocks > 100, `the page pulled only ${sound.blocks} blocks of sound`);
    assert.deepEqual(game.errors, []);
    await game.context.close();
  });

});

describe('the web build played by the built-in player', { concurrency: true }, () => {
  test('the built-in player wins level 1, and a reload continues at level 2', async () => {
    const game = await open(small, url + '?autoplay=careful&seed=1&levels=1');
    const result = await waitFor(game, ended, { seconds: 120 });
    assert.equal(result.result, 'won');
    await waitFor(game, (e) => e.event === 'saved' && e.file === 'Database.txt' && e.frame >= result.frame);
    await game.page.evaluate(() => window.hexmarch.storageSettled());
    const from = game.events.length;
    await game.page.goto(url);
    await waitFor(game, level('Opening'), { from });
    const next = await waitFor(game, (e) => e.event === 'scene-loaded' && e.scene !== 'Opening', { from });
    assert.equal(next.scene, 'Level 2');
    await game.context.close();
  });

  test('the careless built-in player loses level 1 with seed 12', async () => {
    const game = await open(small, url + '?autoplay=careless&seed=12&levels=1');
    const result = await waitFor(game, ended, { seconds: 120 });
    assert.equal(result.result, 'lost');
    await game.context.close();
  });
});

// Runs `change(store, done, fail)` on the save folder's IndexedDB store (the
// database is named after the folder) from a page of the site.
function withStoredFolder(page, mode, change) {
  return page.evaluate(([mode, source]) => new Promise((done, fail) => {
    const request = indexedDB.open('/data');
    request.onerror = () => fail(request.error);
    request.onsuccess = () => {
      try {
        const store = request.result.transaction('FILE_DATA', mode).objectStore('FILE_DATA');
        new Function('store', 'done', 'fail', source)(store, done, fail);
      } catch (e) {
        fail(e);
      }
    };
  }), [mode, change]);
}

describe('the web build with damaged or missing parts', { concurrency: true }, () => {
  test('a stored file damaged in IndexedDB is kept aside and the game starts', async () => {
    const game = await open(small);
    await waitFor(game, level('Level 1'));
    await game.page.evaluate(() => window.hexmarch.storageSettled());
    // Leave the game (its pause saves once more), then damage the file from a page of the same site.
    await game.page.goto(url + 'no-game-here');
    await game.page.waitForTimeout(1000);
    await withStoredFolder(game.page, 'readwrite', `
      const get = store.get('/data/Database.txt');
      get.onerror = () => fail(get.error);
      get.onsuccess = () => {
        if (!get.result) return fail(new Error('no Database.txt stored'));
        get.result.contents = new TextEncoder().encode('{"levelCounter": 4, "sce');
        store.put(get.result, '/data/Database.txt').onsuccess = () => done();
      };`);
    const from = game.events.length;
    await game.page.goto(url);
    await waitFor(game, level('Level 1'), { from });
    await waitFor(game, (e) => e.event === 'saved' && e.file === 'Database.txt', { from });
    await game.page.evaluate(() => window.hexmarch.storageSettled());
    const files = await withStoredFolder(game.page, 'readonly', `
      const keys = store.getAllKeys();
      keys.onsuccess = () => done(keys.result);`);
    assert.ok(files.includes('/data/Database.txt'), JSON.stringify(files));
    assert.ok(files.some((f) => f.startsWith('/data/Database.txt.damaged-')), JSON.stringify(files));
    await game.context.close();
  });

  test('a hidden page pauses and saves, as focus loss does on the desktop', async () => {
    const game = await open(small);
    await waitFor(game, level('Level 1'));
    await game.page.waitForTimeout(300);
    const from = game.events.length;
    await game.page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const saved = await waitFor(game, (e) => e.event === 'saved' && e.file === 'Database.txt', { from, seconds: 5 });
    assert.ok(saved.frame > 0);
    await game.context.close();
  });

  // As on the desktop: the mouse is a finger, and Enter taps the topmost button.
  const presses = [
    ['a mouse click', (page, at) => page.mouse.click(at.x, at.y)],
    ['the Enter key', async (page) => {
      await page.keyboard.down('Enter');
      await page.waitForTimeout(150);  // held for some frames, as a person's press is
      await page.keyboard.up('Enter');
    }],
  ];
  for (const [what, press] of presses) {
    test(`${what} presses the start button`, async () => {
      const game = await open({ viewport: { width: 390, height: 844 } });
      await waitFor(game, level('Level 1'));
      await game.page.waitForTimeout(300);
      const before = await looks(game.page);
      assert.ok(before.green > 0.01, `no start button showing: ${before.green}`);
      await press(game.page, startButton);
      await game.page.waitForTimeout(1000);
      const after = await looks(game.page);
      assert.ok(after.green < before.green / 4, `the start button still shows (${after.green} of ${before.green})`);
      await game.context.close();
    });
  }

  test('storage the browser refuses warns, and the game plays from memory without vibration', async () => {
    const game = await open(small, url, () => {
      IDBFactory.prototype.open = () => { throw new DOMException('The user denied permission.', 'SecurityError'); };
      delete Navigator.prototype.vibrate;
    });
    await waitFor(game, level('Level 1'));
    await waitFor(game, (e) => e.event === 'saved' && e.file === 'Database.txt');
    const message = await game.page.locator('#message').textContent();
    assert.match(message, /Progress cannot be saved in this browser/);
    assert.deepEqual(game.errors, []);
    await game.context.close();
  });

  const failures = [
    ['no WebGL 2', (context) => context.addInitScript(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
      };
    }), /needs WebGL 2/],
    ['the packed content missing', (context) => context.route('**/index.data', (r) => r.fulfill({ status: 404 })),
      /index\.data/],
    ['the packed content cut short', (context) => context.route('**/index.data', async (r) => {
      const whole = await (await r.fetch()).body();
      await r.fulfill({ status: 200, body: whole.subarray(0, whole.length >> 1) });
    }), /index\.data is cut short/],
  ];
  for (const [what, setUp, expected] of failures) {
    test(`${what}: the page says so`, async () => {
      const context = await browser.newContext(small);
      await setUp(context);
      const page = await context.newPage();
      await page.goto(url);
      const box = page.locator('#message.error');
      await box.waitFor({ state: 'visible', timeout: 30000 });
      assert.match(await box.textContent(), expected);
      await context.close();
    });
  }
});
