// SPDX-License-Identifier: GPL-3.0-or-later
// Remakes the screenshots of the web build in headless chromium:
//   node docs/screenshots/web.js    (after make web; tests/web/run installs playwright-core)
'use strict';
const path = require('node:path');
const h = require('../../tests/web/harness');
const { F } = h;

// `options`: a viewport, or a context's options (a phone's).
async function shoot(browser, url, query, options, moves, file, tap) {
  const context = await browser.newContext(options.viewport ? options : { viewport: options, hasTouch: !!tap });
  const page = await context.newPage();
  await page.goto(url + 'index.html?' + query);
  await h.waitFor(page, 'the menu', (l) => l[F.screen] === 'intro' && l[F.phase] === 'faza5');
  await page.keyboard.press('Enter');
  const atRest = (n) => (l) => l[F.screen] === 'gra' && l[F.phase] === 'faza6' && l[F.dir] === '0' &&
                               +l[F.undo] === n;
  await h.waitFor(page, 'level 1 in play', atRest(0));
  const solution = h.solution(1);
  for (let i = 0; i < moves; i++) {
    await page.keyboard.press(h.arrowOf[solution[i]]);
    await h.waitFor(page, 'move ' + (i + 1), atRest(i + 1));
  }
  await page.screenshot({ path: path.join(__dirname, file), scale: 'css' });
  await context.close();
}

// The editor in the page, on level 14 of the shipped levels put in the
// browser's storage as a pack.
async function shootEditor(browser, url, file) {
  const fs = require('node:fs');
  const context = await browser.newContext({ viewport: { width: 720, height: 760 } });
  const page = await context.newPage();
  await page.goto(url + 'index.html');
  await page.waitForFunction(() => window.Module && Module.calledRun);
  const levels = fs.readFileSync(path.join(h.root, 'content', 'levels.txt'), 'utf8');
  await page.evaluate((t) => Module.FS.writeFile('/save/packs/quindle-levels.txt', t), levels);
  await page.evaluate(() => Module.storeSaves());
  await page.waitForFunction(() => Module.savesDone > 0 && !Module.storing);
  await page.goto(url + 'index.html?edit=quindle-levels.txt&trace=1');
  await h.waitFor(page, 'the editor', (l) => l[F.screen] === 'edytor' && l[F.phase] === 'faza2');
  for (const key of Array(13).fill('PageDown').concat(['ArrowDown', 'ArrowDown', 'ArrowRight',
                                                        'ArrowRight', 'ArrowRight'])) {
    await page.keyboard.press(key);
    await page.waitForTimeout(80);
  }
  await page.waitForTimeout(800);
  await page.screenshot({ path: path.join(__dirname, file) });
  await context.close();
}

(async () => {
  const server = await h.startServer();
  const browser = await h.launch();
  try {
    await shoot(browser, server.url, 'trace=1', { width: 900, height: 700 }, 6, 'web-desktop.png');
    await shoot(browser, server.url, 'profile=pocketpc&trace=1', { width: 600, height: 700 }, 4,
                'web-pocketpc.png', true);
    // A phone of 390 x 844 CSS px at 3 device pixels each, upright and turned.
    const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
    await shoot(browser, server.url, 'trace=1', phone, 4, 'web-phone.png');
    await shoot(browser, server.url, 'trace=1', { ...phone, viewport: { width: 844, height: 390 } }, 4,
                'web-phone-sideways.png');
    await shootEditor(browser, server.url, 'web-editor.png');
  } finally {
    await browser.close();
    server.stop();
  }
})();
