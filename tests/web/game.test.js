// SPDX-License-Identifier: GPL-3.0-or-later
// The web build in headless chromium, driven by real key and pointer events:
// what the player sees (the canvas) and what the game did (its trace), checked
// against the native game and the solver.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');
const { F, inMenu, inPlay } = h;

let server, browser;
h.serveAndLaunch((s, b) => { server = s; browser = b; });


// Plays a level by the solver's moves, one key press each time the piece is
// at rest; resolves when the next level's banner shows.
async function playLevel(page, level) {
  const moves = h.solution(level);
  await h.waitFor(page, 'level ' + level + ' in play', inPlay(level));
  for (let i = 0; i < moves.length - 1; i++) {
    await page.keyboard.press(h.arrowOf[moves[i]]);
    await h.waitFor(page, 'move ' + (i + 1) + ' of level ' + level,
                    (l) => inPlay(level)(l) && +l[F.undo] === i + 1);
  }
  await page.keyboard.press(h.arrowOf[moves[moves.length - 1]]);
  return h.waitFor(page, 'the banner of level ' + (level + 1),
                   (l) => l[F.screen] === 'gra' && +l[F.level] === level + 1 && l[F.phase] === 'faza2');
}

// Pixels of the canvas as the page shows them: [r, g, b, a] bytes, row by row.
async function canvasPixels(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = c.width, copy.height = c.height;
    const ctx = copy.getContext('2d');
    ctx.drawImage(c, 0, 0);
    return { w: c.width, h: c.height, data: Array.from(ctx.getImageData(0, 0, c.width, c.height).data) };
  });
}

test('intro, menu, a new game, level 1 solved with the solver\'s moves, level 2\'s banner; ' +
     'the trace equals the native game\'s for the same input', async () => {
  const page = await h.openGame(browser, server.url, 'trace=1');
  await h.waitFor(page, 'the intro', (l) => l[F.screen] === 'intro');
  const menu = await h.waitFor(page, 'the menu', inMenu);
  const shown = await canvasPixels(page);
  const colours = new Set();
  for (let i = 0; i < shown.data.length; i += 4 * 97) colours.add(shown.data.slice(i, i + 3).join());
  assert.ok(colours.size > 50, 'the menu shows a picture, not a blank canvas');

  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'focus on load');
  await page.keyboard.press('Enter');  // "New game" is the first entry
  await h.waitFor(page, 'level 1', (l) => l[F.screen] === 'gra' && +l[F.level] === 1);
  const banner = await playLevel(page, 1);
  assert.equal(banner[F.name], 'qd_gra.mod');
  const page_at = await page.evaluate(() => [scrollX, scrollY, document.documentElement.scrollHeight,
                                             innerHeight]);
  assert.deepEqual(page_at, [0, 0, 640, 640], 'the keys scrolled nothing and there is nothing to scroll');

  // The same input, taken at the same frames, replayed by the native game.
  const lines = await h.trace(page);
  const last = +lines[lines.length - 1][F.frame];
  const record = await page.evaluate(() => Module.FS.readFile('/tmp/record.txt', { encoding: 'utf8' }));
  const keys = record.split('\n').filter((l) => / key /.test(l));
  assert.ok(keys.length >= h.solution(1).length + 1, 'every key press was recorded: ' + keys.length);
  const native = h.nativeTrace(record + last + ' end\n');
  assert.equal(native.lines.length, last);
  const fields = [F.frame, F.screen, F.phase, F.level, F.x, F.y];
  const pick = (l) => fields.map((f) => l[f]).join(' ');
  for (let i = 0; i < last; i++)
    assert.equal(pick(lines[i]), pick(native.lines[i]), 'frame ' + (i + 1) + ' differs');
  assert.deepEqual(page.errors, []);
  assert.ok(+menu[F.frame] > 0);
  fs.rmSync(native.dir, { recursive: true, force: true });
});

// The browser's SDL numbers keys its own way: each key must reach the game as
// the same key does on the desktop. The page records the keys by their SDL 1.2
// names; the native game replays them, and the traces must agree.
test('keys as on the desktop: keypad Enter starts, keypad 2 moves up, u undoes, 8 (down) finds no cell, F1 asks to restart, Escape says no', async () => {
  const page = await h.openGame(browser, server.url, 'trace=1');
  await h.waitFor(page, 'the menu', inMenu);
  await page.keyboard.press('NumpadEnter');
  const start = await h.waitFor(page, 'level 1 in play', inPlay(1));
  assert.equal(h.solution(1)[0], 'U');
  // The keypad's 2 with Num Lock on (playwright's own keypad keys arrive as arrows).
  const cdp = await page.context().newCDPSession(page);
  for (const type of ['keyDown', 'keyUp'])
    await cdp.send('Input.dispatchKeyEvent', { type, windowsVirtualKeyCode: 98, code: 'Numpad2', key: '2',
                                               location: 3 });
  const up = await h.waitFor(page, 'a move up', (l) => inPlay(1)(l) && +l[F.undo] === 1);
  assert.equal(+up[F.y], +start[F.y] - 48, 'one cell (48 pixels at scale 2) up');
  await page.keyboard.press('u');
  await h.waitFor(page, 'the move undone', (l) => inPlay(1)(l) && +l[F.undo] === 0);
  await page.keyboard.press('Digit8');  // the phone keypad's 8 is down: no cell there
  await page.keyboard.press('F1');
  const asked = await h.waitFor(page, 'the restart question', (l) => l[F.phase] !== 'faza6');
  await page.keyboard.press('Escape');
  await h.waitFor(page, 'play again', (l) => +l[F.frame] > +asked[F.frame] + 30 && inPlay(1)(l));
  const lines = await h.trace(page);
  const last = +lines[lines.length - 1][F.frame];
  const record = await page.evaluate(() => Module.FS.readFile('/tmp/record.txt', { encoding: 'utf8' }));
  // The browser reports the keypad's Enter as Return.
  for (const name of ['return', '[2]', 'u', '8', 'f1', 'escape'])
    assert.ok(record.includes(' key ' + name + '\n'), 'the key ' + name + ' recorded: ' + record);
  const native = h.nativeTrace(record + last + ' end\n');
  const fields = [F.frame, F.screen, F.phase, F.level, F.x, F.y, F.undo];
  const pick = (l) => fields.map((f) => l[f]).join(' ');
  for (let i = 0; i < last; i++)
    assert.equal(pick(lines[i]), pick(native.lines[i]), 'frame ' + (i + 1) + ' differs');
  fs.rmSync(native.dir, { recursive: true, force: true });
  await page.context().close();
});

test('the pacer yields between frames, 20 a second, and lowers the rate to 15 when frames are slow', async () => {
  const page = await h.openGame(browser, server.url, 'trace=1');
  const menu = await h.waitFor(page, 'the menu', inMenu);
  assert.equal(+menu[F.rate], 20);
  // The page's own polling runs between the game's frames: each frame returns
  // to the browser (a loop that never did would leave this waiting forever).
  const t0 = await page.evaluate(() => Module.framesRun);
  await page.waitForFunction((t) => Module.framesRun >= t + 10, t0, { polling: 10 });
  await page.evaluate(() => { Module.slowFrames = 80; });  // each frame 80 ms, more than its 50
  const lowered = await h.waitFor(page, 'a lowered rate', (l) => +l[F.rate] < 20, 200);
  assert.equal(+lowered[F.rate], 15);
  await page.evaluate(() => { Module.slowFrames = 0; });
  await page.context().close();
});

test('the level reached survives a reload: "Continue" then starts it', async () => {
  const context = await browser.newContext({ viewport: { width: 480, height: 640 } });
  const page = await context.newPage();
  page.errors = [];
  await page.goto(server.url + 'index.html?trace=1');
  await h.waitFor(page, 'the menu', inMenu);
  await page.keyboard.press('Enter');
  await playLevel(page, 1);
  // The game wrote cont.tll when level 1 was won; the page copies it to IndexedDB.
  await page.waitForFunction(() => Module.savesDone > 0 && !Module.storing && Module.savesWaiting === 0);
  await page.reload();
  const menu = await h.waitFor(page, 'the menu after the reload', inMenu);
  assert.equal(+menu[F.level], 2, 'the level read back at start-up');
  await page.keyboard.press('ArrowDown');  // "Continue", the second entry
  await h.waitFor(page, 'a frame', (l) => +l[F.frame] >= +menu[F.frame] + 3);
  await page.keyboard.press('Enter');
  const started = await h.waitFor(page, 'a level', (l) => l[F.screen] === 'gra');
  assert.equal(+started[F.level], 2);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// A 24-bit BMP as SDL_SaveBMP writes it: { w, h, at(x, y) -> [r, g, b] }.
function readBmp(file) {
  const b = fs.readFileSync(file);
  const offset = b.readUInt32LE(10), w = b.readInt32LE(18), hh = b.readInt32LE(22);
  const bpp = b.readUInt16LE(28), h = Math.abs(hh), stride = Math.ceil((w * bpp) / 32) * 4;
  assert.ok(bpp === 24 || bpp === 32, 'BMP of ' + bpp + ' bits');
  return {
    w, h,
    at(x, y) {
      const row = hh > 0 ? h - 1 - y : y, p = offset + row * stride + x * (bpp / 8);
      return [b[p + 2], b[p + 1], b[p]];
    },
  };
}

test('the page at a fixed frame shows what the native game shows then, but for the 32-bit colours', async () => {
  const frame = 60;  // the menu, its entries drawn over the intro picture
  const page = await h.openGame(browser, server.url, 'trace=1&hold=' + frame);
  await h.waitFor(page, 'frame ' + frame, (l) => +l[F.frame] === frame);
  const web = await canvasPixels(page);
  const native = h.nativeTrace(frame + ' shot shot.bmp\n' + frame + ' end\n');
  const shot = readBmp(path.join(native.dir, 'shot.bmp'));
  assert.equal(web.w, shot.w);
  assert.equal(web.h, shot.h);
  // The native display has 16 bits a pixel (5, 6 and 5 bits a colour), the
  // canvas 8 bits a colour: each native colour must be the canvas's colour
  // cut to its bits, give or take one step of those bits.
  const steps = [8, 4, 8];
  let worst = 0, off = 0;
  for (let y = 0; y < web.h; y++)
    for (let x = 0; x < web.w; x++) {
      const n = shot.at(x, y), p = (y * web.w + x) * 4;
      for (let c = 0; c < 3; c++) {
        const d = Math.abs(Math.floor(web.data[p + c] / steps[c]) - Math.floor(n[c] / steps[c]));
        worst = Math.max(worst, d);
        if (d > 1) off++;
      }
    }
  fs.rmSync(native.dir, { recursive: true, force: true });
  assert.equal(off, 0, off + ' colour values differ by more than a step (worst ' + worst + ' steps)');
});

// Page coordinates of a point of the canvas, however the page scaled it.
async function pageXY(page, x, y) {
  const r = await page.evaluate(() => {
    const c = document.getElementById('canvas'), b = c.getBoundingClientRect();
    return { x: b.x, y: b.y, sx: b.width / c.width, sy: b.height / c.height };
  });
  return [r.x + (x + 0.5) * r.sx, r.y + (y + 0.5) * r.sy];
}

// A phone-sized page with a touch screen on the hand-held's profile, with
// room for the game at 2 steps and the page's bar of buttons below it.
async function touchPage() {
  const context = await browser.newContext({ viewport: { width: 500, height: 860 }, hasTouch: true });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(server.url + 'index.html?profile=pocketpc&trace=1');
  return [context, page];
}

test('the touch profile: its own media at 240 x 320, scaled by whole steps; a tap on the menu ' +
     'starts a game and a tap on the pad moves the piece', async () => {
  const [context, page] = await touchPage();
  await h.waitFor(page, 'the menu', inMenu);
  const box = await page.evaluate(() => {
    const c = document.getElementById('canvas'), b = c.getBoundingClientRect();
    return [c.width, c.height, b.width, b.height, document.documentElement.scrollHeight];
  });
  assert.deepEqual(box, [240, 320, 480, 640, 860], 'canvas, its size on the page, no scrolling');
  await page.touchscreen.tap(...(await pageXY(page, 80, 26)));  // "New game"
  const start = await h.waitFor(page, 'level 1 in play', inPlay(1));
  assert.equal(h.solution(1)[0], 'U');
  await page.touchscreen.tap(...(await pageXY(page, 116, 264)));  // the pad's up arrow
  const moved = await h.waitFor(page, 'a move up', (l) => inPlay(1)(l) && +l[F.undo] === 1);
  assert.equal(+moved[F.x], +start[F.x]);
  assert.equal(+moved[F.y], +start[F.y] - 24, 'one cell (24 pixels at scale 1) up');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('the level map: l opens it and Escape leaves it; on the touch profile the intro\'s tab opens ' +
     'it and a tap on level 1 starts that level', async () => {
  const keys = await h.openGame(browser, server.url, 'trace=1');
  await h.waitFor(keys, 'the menu', inMenu);
  await keys.keyboard.press('l');
  const map = await h.waitFor(keys, 'the map', (l) => l[F.screen] === 'mapa' && l[F.phase] === 'faza2');
  await h.waitFor(keys, 'a frame', (l) => +l[F.frame] >= +map[F.frame] + 3);
  await keys.keyboard.press('Escape');
  await h.waitFor(keys, 'the intro again', (l) => l[F.screen] === 'intro');
  assert.deepEqual(keys.errors, []);

  const [context, page] = await touchPage();
  await h.waitFor(page, 'the menu', inMenu);
  await page.touchscreen.tap(...(await pageXY(page, 120, 302)));  // the "Level map" tab
  await h.waitFor(page, 'the map', (l) => l[F.screen] === 'mapa' && l[F.phase] === 'faza2');
  await page.touchscreen.tap(...(await pageXY(page, 27, 77)));  // level 1's tile
  const started = await h.waitFor(page, 'a level', (l) => l[F.screen] === 'gra');
  assert.equal(+started[F.level], 1);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('audio waits for the first key, then runs, and the mixer is not silent while a level plays; ' +
     'no warnings meanwhile', async () => {
  // A browser of its own, and no script run in the page before the check:
  // playwright's evaluate counts as a user gesture, which lets audio start.
  const fresh = await h.launch();
  const context = await fresh.newContext({ viewport: { width: 480, height: 640 } });
  // Every block the game's mixer hands to Web Audio, and its loudest sample.
  await context.addInitScript(() => {
    window.audioBlocks = 0;
    window.audioPeak = 0;
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      if (window.audioBlocks++ === 0) console.log('first audio block');
      for (let c = 0; this.buffer && c < this.buffer.numberOfChannels; c++)
        for (const v of this.buffer.getChannelData(c)) window.audioPeak = Math.max(window.audioPeak, Math.abs(v));
      return start.apply(this, args);
    };
    // The mixer's blocks are made before they are started (or held).
    const made = AudioContext.prototype.createBufferSource;
    let blocksMade = 0;
    AudioContext.prototype.createBufferSource = function () {
      if (blocksMade++ === 0) console.log('first audio block made');
      return made.apply(this);
    };
  });
  const page = await context.newPage();
  page.errors = [];
  const warned = [];
  page.on('console', (m) => { if (m.type() === 'warning') warned.push(m.text()); });
  const mixing = page.waitForEvent('console', { predicate: (m) => m.text() === 'first audio block made',
                                                timeout: 120000 });
  await page.goto(server.url + 'index.html?trace=1');
  await mixing;
  await page.waitForTimeout(500);  // blocks would be started now if the page let them
  const before = await page.evaluate(() => [SDL.audioContext.state, window.audioBlocks]);
  assert.equal(before[0], 'suspended', 'no sound before the player has pressed anything');
  // The page holds the mixer's blocks until the context may play: none is
  // started before (each would be a warning of the browser).
  assert.equal(before[1], 0, before[1] + ' blocks started before the first key');
  await h.waitFor(page, 'the menu', inMenu);
  const first = page.waitForEvent('console', { predicate: (m) => m.text() === 'first audio block' });
  await page.keyboard.press('Enter');
  await first;  // the blocks held meanwhile are played then
  await page.waitForFunction(() => SDL.audioContext.state === 'running');
  assert.deepEqual(warned, []);
  await h.waitFor(page, 'level 1 in play', inPlay(1));
  await page.evaluate(() => { window.audioPeak = 0; window.audioBlocks = 0; });
  await page.keyboard.press(h.arrowOf[h.solution(1)[0]]);  // a step sound over the music
  await h.waitFor(page, 'a move', (l) => inPlay(1)(l) && +l[F.undo] === 1);
  await page.waitForFunction(() => window.audioBlocks > 20);
  const peak = await page.evaluate(() => window.audioPeak);
  assert.ok(peak > 0.02, 'loudest sample ' + peak);
  await fresh.close();
});
