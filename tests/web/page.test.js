// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game, on an emulated phone (390 x 844 CSS px, 3 device
// pixels each, touch) and in desktop windows: the canvas's size in whole
// device pixels, whole levels by swipes and by taps on the pad, Exit, the
// pause of the minimise button, Mute, a page hidden or left while the game
// starts, the loading picture while the code downloads, the offline copy, the manifest and its icons,
// the compressed download, the pages that say what went wrong, the saves
// when the browser's storage fails or another tab got further, and a console
// without warnings.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');
const { F, inMenu, inPlay } = h;

let server, browser;
h.serveAndLaunch((s, b) => { server = s; browser = b; });

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// A page in a context of its own (of `inside`, by default the tests' browser);
// its console's warnings and errors and its page errors are kept.
async function open(options, query, setup, inside = browser) {
  const context = await inside.newContext(options);
  if (setup) await setup(context);
  const page = await context.newPage();
  page.errors = [];
  page.warnings = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'warning' || m.type() === 'error') page.warnings.push(m.text());
  });
  await page.goto(server.url + 'index.html' + (query ? '?' + query : ''));
  return page;
}

async function canvasBox(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas'), b = c.getBoundingClientRect();
    return { w: c.width, h: c.height, x: b.x, y: b.y, cssW: b.width, cssH: b.height, dpr: devicePixelRatio,
             profile: Module.profile, scroll: document.documentElement.scrollHeight, inner: innerHeight };
  });
}

// Page coordinates of the middle of game pixel (x, y).
async function pageXY(page, x, y) {
  const b = await canvasBox(page);
  return [b.x + (x + 0.5) * b.cssW / b.w, b.y + (y + 0.5) * b.cssH / b.h];
}

test('the canvas takes the largest whole number of device pixels a game pixel that fits, ' +
     'the profile follows the device', async () => {
  const cases = [
    // options, query, profile, device pixels a game pixel
    [phone, '', 'pocketpc', 4],  // 320 x 427 CSS px, 82 % of the width
    [{ ...phone, viewport: { width: 844, height: 390 } }, '', 'pocketpc', 3],  // turned sideways
    [{ viewport: { width: 1280, height: 800 } }, '', 'desktop', 1],
    [{ viewport: { width: 1366, height: 657 } }, '', 'desktop', 1],  // a laptop's window: the bar beside
    [{ viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1.25 }, '', 'desktop', 1],
    [{ viewport: { width: 1600, height: 1500 } }, '', 'desktop', 2],
    [{ viewport: { width: 1600, height: 1500 }, deviceScaleFactor: 1.5 }, '', 'desktop', 3],  // 960 x 1280 CSS px
    [phone, 'profile=desktop', 'desktop', 2],  // the address overrides the device
    [{ viewport: { width: 1280, height: 800 } }, 'profile=pocketpc', 'pocketpc', 2],
  ];
  for (const [options, query, profile, steps] of cases) {
    const page = await open(options, query);
    await page.waitForFunction(() => window.Module && Module.framesRun > 2);
    const b = await canvasBox(page);
    const what = JSON.stringify(options.viewport) + ' dpr ' + (options.deviceScaleFactor || 1) + ' ' + query;
    assert.equal(b.profile, profile, what);
    // (the browser lays out in 64ths of a CSS px)
    assert.ok(Math.abs(b.cssW * b.dpr - b.w * steps) < 0.1, what + ': ' + b.cssW + ' CSS px wide');
    assert.ok(Math.abs(b.cssH * b.dpr - b.h * steps) < 0.1, what + ': ' + b.cssH + ' CSS px high');
    // The corner on a device pixel, so no game pixel straddles two.
    assert.ok(Math.abs(b.x * b.dpr - Math.round(b.x * b.dpr)) < 0.1, what + ': left ' + b.x);
    assert.ok(Math.abs(b.y * b.dpr - Math.round(b.y * b.dpr)) < 0.1, what + ': top ' + b.y);
    assert.equal(b.scroll, b.inner, what + ': nothing to scroll');
    await page.context().close();
  }
});

// Plays a level by the solver's moves, each made by `move(letter)` when the
// piece rests; resolves when the next level's banner shows.
async function playLevel(page, level, move) {
  const moves = h.solution(level);
  await h.waitFor(page, 'level ' + level + ' in play', inPlay(level));
  for (let i = 0; i < moves.length - 1; i++) {
    await move(moves[i]);
    await h.waitFor(page, 'move ' + (i + 1) + ' of level ' + level,
                    (l) => inPlay(level)(l) && +l[F.undo] === i + 1);
  }
  await move(moves[moves.length - 1]);
  return h.waitFor(page, 'the banner of level ' + (level + 1),
                   (l) => l[F.screen] === 'gra' && +l[F.level] === level + 1 && l[F.phase] === 'faza2');
}

async function newGameByTap(page) {
  await h.waitFor(page, 'the menu', inMenu);
  await page.touchscreen.tap(...(await pageXY(page, 80, 26)));  // "New game"
}

test('on the phone a whole level is played by swipes on the board', async () => {
  const page = await open(phone, 'trace=1');
  await newGameByTap(page);
  const cdp = await page.context().newCDPSession(page);
  const [x, y] = await pageXY(page, 120, 120);  // the middle of the board
  const way = { L: [-1, 0], R: [1, 0], U: [0, -1], D: [0, 1] };
  await playLevel(page, 1, async (m) => {
    const points = [0, 15, 30, 45, 60].map((d) => ({ x: x + way[m][0] * d, y: y + way[m][1] * d }));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [points[0]] });
    for (const p of points.slice(1)) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [p] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  });
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('on the phone a whole level is played by taps on the pad; the Hint button asks for the hint', async () => {
  const page = await open(phone, 'trace=1');
  await newGameByTap(page);
  const pad = { D: [117, 299], U: [117, 265], R: [176, 281], L: [58, 281] };  // the arrows' middles
  await h.waitFor(page, 'level 1 in play', inPlay(1));
  await page.touchscreen.tap(...(await page.evaluate(() => {
    const b = document.getElementById('hint').getBoundingClientRect();
    return [b.x + b.width / 2, b.y + b.height / 2];
  })));
  await page.waitForFunction(() => Module.FS.readFile('/tmp/record.txt', { encoding: 'utf8' }).includes(' key h\n'));
  await playLevel(page, 1, async (m) => page.touchscreen.tap(...(await pageXY(page, ...pad[m]))));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('on the phone the bar\'s Restart asks first, and a second tap restarts the level', async () => {
  const page = await open(phone, 'trace=1');
  await newGameByTap(page);
  const tapBar = async (id) => page.touchscreen.tap(...(await page.evaluate((i) => {
    const b = document.getElementById(i).getBoundingClientRect();
    return [b.x + b.width / 2, b.y + b.height / 2];
  }, id)));
  const moves = h.solution(1);
  const start = await h.waitFor(page, 'level 1 in play', inPlay(1));
  await page.keyboard.press(h.arrowOf[moves[0]]);
  const moved = await h.waitFor(page, 'the first move', (l) => inPlay(1)(l) && +l[F.undo] === 1);
  await tapBar('restart');
  const asked = await h.waitFor(page, 'the question', (l) => l[F.phase] === 'pytanie_are_you_sure_restart');
  assert.equal(+asked[F.undo], 1, 'asking changes nothing yet');
  await tapBar('restart');
  const anew = await h.waitFor(page, 'level 1 anew', (l) => l[F.screen] === 'gra' && l[F.phase] === 'faza1' &&
                               +l[F.frame] > +asked[F.frame]);
  assert.equal(+anew[F.level], 1);
  const back = await h.waitFor(page, 'level 1 at rest again', (l) => inPlay(1)(l) && +l[F.frame] > +anew[F.frame]);
  assert.deepEqual([back[F.x], back[F.y], +back[F.undo]], [start[F.x], start[F.y], 0], 'on the start cell');
  assert.notDeepEqual([moved[F.x], moved[F.y]], [start[F.x], start[F.y]]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('tap targets on the phone, in CSS px: the pad\'s arrows and the bar\'s buttons reach a finger', async () => {
  const page = await open(phone, '');
  await page.waitForFunction(() => window.Module && Module.framesRun > 2);
  const b = await canvasBox(page);
  const scale = b.cssW / b.w;
  assert.ok(58 * scale >= 44 && 32 * scale >= 42, 'a pad arrow: ' + 58 * scale + ' x ' + 32 * scale);
  const buttons = await page.evaluate(() => Array.from(document.querySelectorAll('#bar > button'))
    .filter((e) => !e.hidden).map((e) => [e.id, e.getBoundingClientRect().width, e.getBoundingClientRect().height]));
  assert.deepEqual(buttons.map((x) => x[0]), ['hint', 'undo', 'restart', 'mute', 'fullscreen']);
  for (const [id, w, hh] of buttons) assert.ok(w >= 48 && hh >= 48, id + ': ' + w + ' x ' + hh);
  await page.context().close();
});

test('Exit goes back to the intro, and the game plays on', async () => {
  const page = await open({ viewport: { width: 800, height: 800 } }, 'trace=1');
  const menu = await h.waitFor(page, 'the menu', inMenu);
  for (let i = 0; i < 5; i++) {
    await page.keyboard.press('ArrowDown');
    await h.waitFor(page, 'entry ' + (i + 2), (l) => +l[F.frame] > +menu[F.frame] + 3 * (i + 1));
  }
  await page.keyboard.press('Enter');  // "Exit"
  const back = await h.waitFor(page, 'the intro anew', (l) => l[F.screen] === 'intro' && l[F.phase] === 'faza1' &&
                                +l[F.frame] > +menu[F.frame]);
  await h.waitFor(page, 'the menu again', (l) => inMenu(l) && +l[F.frame] > +back[F.frame]);
  assert.equal(await page.evaluate(() => document.getElementById('status').hidden), true, 'no end note');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the minimise button pauses the game until the next tap', async () => {
  const page = await open(phone, 'trace=1');
  await newGameByTap(page);
  await h.waitFor(page, 'level 1 in play', inPlay(1));
  await page.touchscreen.tap(...(await pageXY(page, 225, 6)));  // "_", ending at x 228 left of "X"
  await page.waitForFunction(() => Module.paused && !document.getElementById('paused').hidden);
  const frame = +(await h.waitFor(page, 'a frame', () => true))[F.frame];
  await page.waitForFunction((f) => Module.framesRun > f + 5, frame);
  await page.touchscreen.tap(...(await pageXY(page, 117, 265)));  // the tap that resumes does not move
  await page.waitForFunction(() => !Module.paused && document.getElementById('paused').hidden);
  const later = await h.waitFor(page, 'play again', (l) => inPlay(1)(l) && +l[F.frame] > frame + 10);
  assert.equal(+later[F.undo], 0);
  await page.context().close();
});

test('one sound output, opened while the page loads; Mute stops the sound and Unmute brings it back; ' +
     'a key pressed while muted does not restart it', async () => {
  const page = await open({ viewport: { width: 800, height: 800 } }, 'trace=1', (c) => c.addInitScript(() => {
    const Real = window.AudioContext;
    window.soundOutputs = [];
    window.AudioContext = function (...args) {
      const made = new Real(...args);
      window.soundOutputs.push(made);
      return made;
    };
    window.AudioContext.prototype = Real.prototype;
  }));
  await h.waitFor(page, 'the menu', inMenu);
  assert.equal(await page.evaluate(() => soundOutputs.length === 1 && soundOutputs[0] === SDL.audioContext), true,
               'the game plays through the one the page opened');
  await page.keyboard.press('ArrowDown');  // sound may start with the first key
  const state = () => page.evaluate(() => [SDL.audioContext.state, document.getElementById('mute').textContent,
                                            document.getElementById('mute').getAttribute('aria-pressed')]);
  const becomes = (want) => page.waitForFunction((w) => SDL.audioContext.state === w, want);
  await becomes('running');
  await page.click('#mute');
  await becomes('suspended');
  assert.deepEqual(await state(), ['suspended', 'Unmute', 'true']);
  // Every key and tap tells the page the player is there (so sound may play):
  // muted, it must stay quiet.
  const frame = +(await h.waitFor(page, 'a frame', () => true))[F.frame];
  await page.keyboard.press('ArrowUp');
  await h.waitFor(page, 'frames after the key', (l) => +l[F.frame] > frame + 5);
  assert.deepEqual(await state(), ['suspended', 'Unmute', 'true']);
  await page.click('#mute');
  await becomes('running');
  assert.deepEqual(await state(), ['running', 'Mute', 'false']);
  // and the game's mixer goes on handing it blocks of sound.
  const t = await page.evaluate(() => SDL.audio.nextPlayTime);
  await page.waitForFunction((t0) => SDL.audio.nextPlayTime > t0 + 0.2, t);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a page hidden or left while the game still starts throws nothing, and the game starts when it shows', async () => {
  // The media's download is held until the test lets it go; whether the page
  // is hidden is the test's to say.
  const held = async (context) => {
    context.release = null;
    const go = new Promise((resolve) => { context.release = resolve; });
    await context.addInitScript(() => {
      window.testHidden = false;
      Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => window.testHidden });
    });
    await context.route('**/desktop.data', async (route) => {
      const response = await route.fetch();
      await go;
      await route.fulfill({ response });
    });
  };
  const setHidden = (page, hidden) => page.evaluate((x) => {
    window.testHidden = x;
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const started = async (page, what) => {
    await h.waitFor(page, 'the menu ' + what, inMenu);
    assert.deepEqual(await page.evaluate(() => [document.getElementById('status').hidden,
                                                document.getElementById('canvas').style.visibility]),
                     [true, ''], what + ': the game shown');
    assert.deepEqual(page.errors, [], what);
  };
  const cases = [
    ['hidden during the download', async (page) => {
      await setHidden(page, true);
      page.context().release();
      await page.waitForFunction(() => Module.startUpGoesOn);  // the loading picture is up
      await page.waitForTimeout(600);
      assert.equal(await page.evaluate(() => Module.framesRun || 0), 0, 'no frames while hidden');
      await setHidden(page, false);
    }],
    ['hidden and shown again during the download', async (page) => {
      await setHidden(page, true);
      await page.waitForTimeout(100);
      await setHidden(page, false);
      page.context().release();
    }],
    ['left during the download, then back', async (page) => {
      await page.goto('about:blank');
      page.context().release();
      await page.goBack();
    }],
    ['reloaded during the download', async (page) => {
      const reload = page.reload();
      page.context().release();
      await reload;
    }],
  ];
  for (const [what, act] of cases) {
    const page = await open({ viewport: { width: 800, height: 800 } }, 'trace=1', held);
    await page.waitForFunction(() => window.Module && !Module.startUpGoesOn && Module.instantiateWasm);
    await act(page);
    await started(page, what);
    await page.context().close();
  }
});

test('a gamepad that arrives after the page has loaded is used: its south button starts a game', async () => {
  // Browsers show a pad only after its first button press: this one is
  // there only from the moment the test plugs it in.
  const page = await open({ viewport: { width: 800, height: 800 } }, 'trace=1', (c) => c.addInitScript(() => {
    window.testPad = null;
    navigator.getGamepads = () => [window.testPad, null, null, null];
  }));
  await h.waitFor(page, 'the menu', inMenu);
  await page.evaluate(() => {
    window.testPad = { id: 'Test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
                       axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    window.dispatchEvent(new Event('gamepadconnected'));
  });
  await page.waitForFunction(() => SDL.lastJoystickState[1]);  // opened by the game
  const press = (down, time) => page.evaluate(([d, t]) => {
    window.testPad.buttons[0] = { pressed: d, value: d ? 1 : 0 };
    window.testPad.timestamp = t;
  }, [down, time]);
  await press(true, 2);
  await page.waitForFunction(() => Module.FS.readFile('/tmp/record.txt', { encoding: 'utf8' }).includes(' button 0\n'));
  await press(false, 3);
  await h.waitFor(page, 'level 1', (l) => l[F.screen] === 'gra' && +l[F.level] === 1);
  assert.deepEqual(page.warnings, []);
  await page.context().close();
});

// The share of the game pixels of the canvas's place in `shot` (a PNG of the
// page there, in device pixels) that show the profile's loading picture,
// each colour within 12 levels: the page's bar and its loading line over it
// are the rest.
async function shareShowingLoadingPicture(page, shot, profile) {
  return page.evaluate(async ([b64, name]) => {
    const load = async (src) => { const i = new Image(); i.src = src; await i.decode(); return i; };
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = 240;
      c.height = 320;
      const g = c.getContext('2d', { willReadFrequently: true });
      g.imageSmoothingEnabled = false;
      g.drawImage(img, 0, 0, 240, 320);
      return g.getImageData(0, 0, 240, 320).data;
    };
    const a = pixels(await load('data:image/png;base64,' + b64));
    const b = pixels(await load('loading-' + name + '.jpg'));
    let alike = 0;
    for (let i = 0; i < a.length; i += 4)
      if ([0, 1, 2].every((k) => Math.abs(a[i + k] - b[i + k]) <= 12)) alike++;
    return alike / (a.length / 4);
  }, [shot.toString('base64'), profile]);
}

test('the game\'s loading picture fills the canvas\'s place while the code still downloads', async () => {
  for (const [options, profile] of [[phone, 'pocketpc'], [{ viewport: { width: 1280, height: 800 } }, 'desktop']]) {
    const held = async (context) => {
      const go = new Promise((resolve) => { context.release = resolve; });
      await context.route('**/quindle.wasm', async (route) => {
        const response = await route.fetch();
        await go;
        await route.fulfill({ response });
      });
    };
    const page = await open(options, 'trace=1', held);
    await page.waitForFunction(() => window.QUINDLE_EARLY.pictureAt > 0);
    assert.equal(await page.evaluate(() => window.Module && Module.firstFrameAt), undefined,
                 profile + ': the game has not drawn yet');
    const b = await canvasBox(page);
    const shot = await page.screenshot({ clip: { x: b.x, y: b.y, width: b.cssW, height: b.cssH } });
    const share = await shareShowingLoadingPicture(page, shot, profile);
    assert.ok(share > 0.9, profile + ': ' + (share * 100).toFixed(1) + ' % of the canvas shows the picture');
    page.context().release();
    await h.waitFor(page, 'the menu', inMenu);
    assert.deepEqual([page.errors, page.warnings], [[], []], profile);
    await page.context().close();
  }
});

test('after one visit the game starts with the network off', async () => {
  const page = await open(phone, 'trace=1');
  await page.waitForFunction(() => Module.offlineReady === true, null, { timeout: 60000 });
  await page.context().setOffline(true);
  await page.reload();
  await h.waitFor(page, 'the menu offline', inMenu);
  const shown = await page.evaluate(() => [Module.profile, document.getElementById('status').hidden,
                                            QUINDLE_EARLY.pictureAt > 0]);
  assert.deepEqual(shown, ['pocketpc', true, true], 'the game, and its loading picture before it');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// A PNG's width and height, from its header.
const pngSize = (b) => [b.readUInt32BE(16), b.readUInt32BE(20)];

test('the manifest names the game, standalone, with its icons of 192 and 512 px', async () => {
  const page = await open(phone, '');
  const href = await page.evaluate(() => document.querySelector('link[rel=manifest]').href);
  const manifest = await (await page.request.get(href)).json();
  assert.equal(manifest.name, 'Quindle');
  assert.equal(manifest.display, 'standalone');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  const sizes = {};
  for (const icon of manifest.icons) {
    const r = await page.request.get(new URL(icon.src, href).href);
    assert.equal(r.headers()['content-type'], 'image/png');
    sizes[icon.sizes] = pngSize(await r.body());
  }
  assert.deepEqual(sizes, { '192x192': [192, 192], '512x512': [512, 512] });
  const favicon = await page.evaluate(() => document.querySelector('link[rel=icon]').href);
  assert.deepEqual(pngSize(await (await page.request.get(favicon)).body()), [32, 32]);
  assert.equal(await page.title(), 'Quindle');
  await page.context().close();
});

test('the phone page arrives compressed, under 1 MB in all', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  const got = {};
  cdp.on('Network.responseReceived', (e) => {
    got[e.requestId] = { url: e.response.url, encoding: e.response.headers['Content-Encoding'] || '' };
  });
  cdp.on('Network.loadingFinished', (e) => { if (got[e.requestId]) got[e.requestId].bytes = e.encodedDataLength; });
  await page.goto(server.url + 'index.html');
  await page.waitForFunction(() => window.Module && Module.framesRun > 5, null, { timeout: 60000 });
  await page.waitForTimeout(200);
  const files = Object.values(got);
  const total = files.reduce((t, f) => t + (f.bytes || 0), 0);
  for (const name of ['quindle.wasm', 'quindle.js', 'pocketpc.data', 'pocketpc.data.js', 'page.js'])
    assert.equal(files.find((f) => f.url.endsWith('/' + name)).encoding, 'gzip', name);
  assert.ok(!files.some((f) => /desktop\.data/.test(f.url)), 'only the phone\'s media');
  assert.ok(total < 1000000, 'transferred ' + total + ' bytes');
  await context.close();
});

test('what went wrong is said on the page', async () => {
  const broken = (pattern, body, status = 200) => async (context) =>
    context.route(pattern, (route) => route.fulfill({ status, body }));
  const cases = [
    ['no WebAssembly', async (c) => c.addInitScript(() => { delete window.WebAssembly; }),
     /no WebAssembly/],
    ['the code missing', broken('**/quindle.wasm', 'Not here', 404), /could not load its code \(quindle\.wasm\).*404/],
    ['the code unreadable', broken('**/quindle.wasm', Buffer.from('not a program at all')),
     /could not load its code \(quindle\.wasm\)/],
    ['the media missing', broken('**/pocketpc.data', 'Not here', 404),
     /could not load its pictures and sounds \(pocketpc\.data\).*404/],
    ['the media cut short', broken('**/pocketpc.data', Buffer.alloc(1000)), /arrived damaged \(1000 bytes of \d+\)/],
    ['the media unreadable', broken('**/pocketpc.data.js', 'Not here', 404), /pocketpc\.data\.js/],
  ];
  for (const [what, setup, words] of cases) {
    const page = await open(phone, '', setup);
    await page.waitForFunction(() => !document.getElementById('status').hidden &&
                               !/^Loading/.test(document.getElementById('message').textContent));
    const text = await page.evaluate(() => document.getElementById('message').textContent);
    assert.match(text, words, what);
    assert.match(text, /[Rr]eload|browser/, what + ': what to do');
    await page.context().close();
  }
});

test('an error inside a frame stops the game with a message instead of a frozen picture', async () => {
  const page = await open({ viewport: { width: 800, height: 800 } }, 'trace=1');
  await h.waitFor(page, 'the menu', inMenu);
  await page.evaluate(() => { Module.breakFrame = true; });
  await page.waitForFunction(() => !document.getElementById('status').hidden);
  const text = await page.evaluate(() => document.getElementById('message').textContent);
  assert.match(text, /stopped on an error: .*broken on purpose.*Reload/);
  await page.context().close();
});

// What the browser's storage holds for a save file, read as the page reads it.
async function stored(page, name) {
  return page.evaluate((path) => new Promise((resolve) => {
    const req = indexedDB.open('/save', 21);
    req.onsuccess = () => {
      const get = req.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get(path);
      get.onsuccess = () => {
        req.result.close();
        resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
      };
    };
  }), '/save/' + name);
}
const saved = (page) => page.waitForFunction(() => Module.savesDone > 0 && !Module.storing && Module.savesWaiting === 0);

test('where IndexedDB is refused the page says the progress cannot be kept, and the game plays', async () => {
  const page = await open(phone, 'trace=1', (c) => c.addInitScript(() => {
    IDBFactory.prototype.open = () => { throw new DOMException('refused for this test', 'InvalidStateError'); };
  }));
  await newGameByTap(page);
  await h.waitFor(page, 'level 1 in play', inPlay(1));
  const notice = await page.evaluate(() => [document.getElementById('notice').hidden,
                                            document.getElementById('notice').textContent]);
  assert.equal(notice[0], false);
  assert.match(notice[1], /progress cannot be kept/);
  await page.context().close();
});

test('the site\'s data cleared with the page open: the next save is kept all the same, with no message', async () => {
  const page = await open({ viewport: { width: 800, height: 800 } }, 'trace=1');
  await h.waitFor(page, 'the menu', inMenu);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Storage.clearDataForOrigin', { origin: server.url.replace(/\/$/, ''), storageTypes: 'all' });
  await page.keyboard.press('Enter');
  await playLevel(page, 1, (m) => page.keyboard.press(h.arrowOf[m]));
  await saved(page);
  assert.equal(await stored(page, 'cont.tll'), '2');
  assert.equal(await page.evaluate(() => document.getElementById('notice').hidden), true);
  assert.deepEqual(page.warnings, []);
  await page.context().close();
});

test('a second tab never lowers the level reached that another tab stored', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 800 } });
  const first = await context.newPage(), second = await context.newPage();
  for (const p of [first, second]) await p.goto(server.url + 'index.html?trace=1');
  for (const p of [first, second]) await h.waitFor(p, 'the menu', inMenu);
  // The first tab has got to level 5 (as the game saves it), after the second one started.
  await first.evaluate(() => { Module.FS.writeFile('/save/cont.tll', '5'); Module.storeSaves(); });
  await saved(first);
  assert.equal(await stored(first, 'cont.tll'), '5');
  // The second, which read level 1, wins level 1: its save of 2 must not win.
  await second.keyboard.press('Enter');
  await playLevel(second, 1, (m) => second.keyboard.press(h.arrowOf[m]));
  await saved(second);
  assert.equal(await stored(second, 'cont.tll'), '5');
  assert.equal(await second.evaluate(() => Module.FS.readFile('/save/cont.tll', { encoding: 'utf8' })), '5',
               'the higher level came into the second tab\'s folder');
  await context.close();
});

test('a normal load and a level won leave the console free of warnings and errors', async () => {
  // A browser of its own: sound must not have been allowed by an earlier page.
  const fresh = await h.launch();
  const page = await open({ viewport: { width: 800, height: 800 } }, 'trace=1', null, fresh);
  await h.waitFor(page, 'the menu', inMenu);
  await page.keyboard.press('Enter');
  await playLevel(page, 1, (m) => page.keyboard.press(h.arrowOf[m]));
  await saved(page);
  assert.deepEqual(page.warnings, []);
  assert.deepEqual(page.errors, []);
  await fresh.close();
});
