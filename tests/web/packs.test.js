// SPDX-License-Identifier: GPL-3.0-or-later
// Level packs and the level editor in the browser: a pack picked from a file
// is kept beside the saves and played, a refused one is said on the page, and
// the editor saves a pack that survives a reload and plays.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness');
const { F, inMenu, inPlay } = h;

let server, browser;
h.serveAndLaunch((s, b) => { server = s; browser = b; });

const three = path.join(h.root, 'tests', 'fixtures', 'packs', 'three.txt');

// A file of `text` named `name`, for the page's file picker.
function fileOf(name, text) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quindle-pack-'));
  fs.writeFileSync(path.join(dir, name), text);
  return path.join(dir, name);
}

// Picks `file` with the page's "Play a level pack" and waits for the page it
// leads to.
async function pickPack(page, file) {
  await page.waitForSelector('#packbar button', { state: 'visible' });
  const chooser = page.waitForEvent('filechooser');
  await page.click('#packbar button');
  const navigated = page.waitForURL(/levels=/);
  await (await chooser).setFiles(file);
  await navigated;
}

async function savedPack(page, name) {
  return page.evaluate((n) => {
    try { return Module.FS.readFile('/save/packs/' + n, { encoding: 'utf8' }); } catch (e) { return null; }
  }, name);
}

test('a picked pack is kept beside the saves and played: its first level by its own solution ' +
     'leads to its second', async () => {
  const page = await h.openGame(browser, server.url, 'trace=1');
  await h.waitFor(page, 'the menu', inMenu);
  await pickPack(page, fileOf('my pack.txt', fs.readFileSync(three, 'utf8')));
  assert.match(page.url(), /levels=my-pack\.txt/, 'the name the storage keeps');
  assert.match(page.url(), /trace=1/, 'the rest of the address is kept');
  await h.waitFor(page, 'the pack\'s menu', inMenu);
  assert.equal(await savedPack(page, 'my-pack.txt'), fs.readFileSync(three, 'utf8'));
  await page.keyboard.press('Enter');  // New game
  await h.waitFor(page, 'level 1 in play', inPlay(1));
  for (let i = 0; i < 5; i++) {  // "First steps": five steps right
    await page.keyboard.press('ArrowRight');
    await h.waitFor(page, 'step ' + (i + 1), (l) => (inPlay(1)(l) && +l[F.undo] === i + 1) ||
                                                   +l[F.level] === 2);
  }
  await h.waitFor(page, 'level 2 of the pack', (l) => l[F.screen] === 'gra' && +l[F.level] === 2);
  assert.equal(await page.textContent('#packbar a'), 'Back to the thirty levels');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a picked pack is a set on the level map of the thirty levels: chosen there, its first ' +
     'level is won by its own solution', async () => {
  const page = await h.openGame(browser, server.url, 'trace=1');
  await h.waitFor(page, 'the menu', inMenu);
  await pickPack(page, fileOf('three.txt', fs.readFileSync(three, 'utf8')));
  await h.waitFor(page, 'the pack\'s menu', inMenu);
  await page.click('#packbar a');  // back to the thirty levels
  await page.waitForURL((u) => !/levels=/.test(u.search));
  await h.waitFor(page, 'the menu of the thirty', inMenu);
  await page.keyboard.press('l');
  await h.waitFor(page, 'the map', (l) => l[F.screen] === 'mapa' && l[F.phase] === 'faza2');
  // Up to the set's name, on to the pack, down to its levels, and play.
  for (const key of ['ArrowUp', 'ArrowRight', 'ArrowDown', 'Enter']) {
    const at = +(await h.waitFor(page, 'a frame', () => true))[F.frame];
    await page.keyboard.press(key);
    await h.waitFor(page, 'the key taken', (l) => +l[F.frame] >= at + 4);
  }
  await h.waitFor(page, 'level 1 in play', inPlay(1));
  for (let i = 0; i < 5; i++) {  // the pack's "First steps": five steps right
    await page.keyboard.press('ArrowRight');
    await h.waitFor(page, 'step ' + (i + 1), (l) => (inPlay(1)(l) && +l[F.undo] === i + 1) ||
                                                   +l[F.level] === 2);
  }
  await h.waitFor(page, 'level 2 of the pack', (l) => l[F.screen] === 'gra' && +l[F.level] === 2);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a refused pack is said on the page with the reason, and the way back is offered', async () => {
  const cases = [
    ['short.txt', 'level 1: Short\n..S.....G\n', /short\.txt line 2: a row has 9 cells, 10 expected/],
    ['wall.txt', 'level 1: Wall\nS........G\n' + '..........\n'.repeat(4) + '.....1....\n' +
     '..........\n'.repeat(4), /wall\.txt: level 1 'Wall' cannot be won/],
  ];
  for (const [name, text, said] of cases) {
    const page = await h.openGame(browser, server.url, '');
    await page.waitForFunction(() => window.Module && Module.FS && Module.calledRun);
    await pickPack(page, fileOf(name, text));
    await page.waitForFunction(() => /could not start/.test(document.getElementById('status').textContent));
    const shown = await page.textContent('#status');
    assert.match(shown, said, name + ': ' + shown);
    assert.equal(await page.evaluate(() => document.getElementById('canvas').style.visibility), 'hidden');
    await page.click('#packbar a');
    await page.waitForURL((u) => !/levels=/.test(u.search));
    await page.context().close();
  }
});

test('a pack name the storage cannot keep is said, not used', async () => {
  const page = await h.openGame(browser, server.url, 'levels=../cont.tll');
  await page.waitForFunction(() => /is not one/.test(document.getElementById('status').textContent));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the editor in the browser: typed cells and Ctrl+S save a pack that survives a reload ' +
     'and plays to the end screen', async () => {
  const page = await h.openGame(browser, server.url, 'edit=mine.txt&trace=1');
  // Keys count once the editor has faded in.
  await h.waitFor(page, 'the editor', (l) => l[F.screen] === 'edytor' && l[F.phase] === 'faza2');
  await page.keyboard.press('s');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('1');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('g');
  await page.keyboard.press('F2');
  await page.keyboard.type('Hi');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Control+s');
  await page.waitForFunction(() => Module.savesDone > 0);
  const text = await savedPack(page, 'mine.txt');
  assert.ok(text, 'the pack was saved');
  assert.match(text, /^level 1: Hi\nS1G\.{7}\n(\.{10}\n){9}$/m, text);
  assert.equal(page.url().includes('edit=mine.txt'), true, 'Ctrl+S did not leave the page');

  // The storage keeps it: played after a reload, its one level leads to the end.
  await page.goto(server.url + 'index.html?levels=mine.txt&trace=1');
  await h.waitFor(page, 'the pack\'s menu', inMenu);
  await page.keyboard.press('Enter');
  await h.waitFor(page, 'level 1 in play', inPlay(1));
  await page.keyboard.press('ArrowRight');
  await h.waitFor(page, 'step 1', (l) => inPlay(1)(l) && +l[F.undo] === 1);
  await page.keyboard.press('ArrowRight');
  await h.waitFor(page, 'the end screen', (l) => l[F.screen] === 'koniecgry');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
