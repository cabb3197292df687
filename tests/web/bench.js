// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the web build (not a test: nothing here passes or fails):
//   node tests/web/bench.js [BUILD_DIR]     (make web-bench; default build-web/)
// the download of each profile (its files, and what a first visit transfers
// compressed), the time from loading the page to its first picture (the
// game's loading picture, shown by the page before the game runs) and to the
// game's own first frame (the same picture) against a minimal SDL page of the
// same size, and to the intro's first frame, in headless chromium, the frame
// rate held over 30 s of play with every transition on, and the CPU the page
// takes then and idling in the menu.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');
const { F } = h;

const dir = path.resolve(process.argv[2] || h.webDir);
const kb = (n) => (n / 1024).toFixed(0) + ' KB';
const size = (f) => fs.statSync(path.join(dir, f)).size;
// Seconds the page's main thread has been busy.
const busy = async (cdp) => (await cdp.send('Performance.getMetrics')).metrics
  .find((m) => m.name === 'TaskDuration').value;
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function main() {
  const server = await h.startServer(dir);
  const browser = await h.launch();
  const out = [];
  try {
    const common = ['index.html', 'page.js', 'build-info.js', 'quindle.js', 'quindle.wasm'];
    const gz = (f) => (fs.existsSync(path.join(dir, f + '.gz')) ? size(f + '.gz') : size(f));
    out.push('| file | size | sent gzipped |', '|---|---|---|');
    for (const f of common) out.push('| ' + f + ' | ' + kb(size(f)) + ' | ' + kb(gz(f)) + ' |');
    for (const p of ['desktop', 'pocketpc']) {
      out.push('| ' + p + '.data (+ .data.js) | ' + kb(size(p + '.data') + size(p + '.data.js')) + ' | ' +
               kb(gz(p + '.data') + gz(p + '.data.js')) + ' |');
      out.push('| loading-' + p + '.jpg | ' + kb(size('loading-' + p + '.jpg')) + ' | (sent as it is) |');
    }

    // What a first visit transfers, counted by the browser (headers and all).
    const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
    const desk = { viewport: { width: 1280, height: 800 } };
    out.push('', '| first visit | transferred |', '|---|---|');
    for (const [p, options] of [['desktop', desk], ['pocketpc', phone]]) {
      const context = await browser.newContext(options);
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      let bytes = 0;
      cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
      await page.goto(server.url + 'index.html');
      await page.waitForFunction(() => window.Module && Module.framesRun > 5, null, { timeout: 60000 });
      await page.waitForTimeout(300);
      out.push('| **' + p + ' profile** (' + (p === 'pocketpc' ? 'a phone' : 'a desktop window') + ') | **' +
               (bytes / 1048576).toFixed(2) + ' MB** |');
      await context.close();
    }

    // Page load to the first frame: the game's loading picture against the
    // minimal SDL page of the same size, taken in turns so that both meet the
    // same load; and to the intro's first frame, when the media are loaded.
    const firstFrame = async (address, options, also) => {
      const context = await browser.newContext(options);
      const page = await context.newPage();
      await page.goto(server.url + address);
      const name = also || 'firstFrameAt';
      await page.waitForFunction((n) => window.Module && Module[n] > 0, name, { timeout: 60000 });
      const t = await page.evaluate((n) => [Module.firstFrameAt, Module[n],
                                             window.QUINDLE_EARLY && QUINDLE_EARLY.pictureAt], name);
      await context.close();
      return t;
    };
    out.push('', '| measure | value |', '|---|---|');
    for (const [p, options, w, hh] of [['desktop', desk, 480, 640], ['pocketpc', phone, 240, 320]]) {
      const game = [], intro = [], minimal = [], picture = [];
      for (let i = 0; i < 5; i++) {
        const [first, introAt, pictureAt] = await firstFrame('index.html', options, 'introFrameAt');
        game.push(first);
        intro.push(introAt);
        picture.push(pictureAt || Infinity);
        minimal.push((await firstFrame('bench/minimal.html?w=' + w + '&h=' + hh, options))[0]);
      }
      out.push('| first picture, ' + p + ': the loading picture shown by the page; a minimal SDL page of ' + w +
               ' x ' + hh + ' (medians of 5); ratio | ' + median(picture).toFixed(0) + ' ms; ' +
               median(minimal).toFixed(0) + ' ms; ' + (median(picture) / median(minimal)).toFixed(1) + ' |');
      out.push('| the game\'s own first frame (the loading picture), ' + p + ' (the same 5 loads); ratio to the minimal page | ' +
               median(game).toFixed(0) + ' ms; ' + (median(game) / median(minimal)).toFixed(1) + ' |');
      out.push('| the intro\'s first frame, ' + p + ' (all media loaded; median of the same 5) | ' +
               median(intro).toFixed(0) + ' ms |');
    }

    // 30 s of play: level after level by the solver's moves, so the level
    // cards, their transitions, glides and bursts all come by.
    {
      const page = await h.openGame(browser, server.url, 'trace=1');
      await h.waitFor(page, 'the menu', (l) => l[F.screen] === 'intro' && l[F.phase] === 'faza5');
      await page.keyboard.press('Enter');
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Performance.enable');
      const busy0 = await busy(cdp), wall0 = Date.now();
      const counts = [];
      const sample = setInterval(async () => {
        try { counts.push(await page.evaluate(() => Module.framesRun)); } catch (e) { /* closing */ }
      }, 1000);
      const until = Date.now() + 30000;
      let lowest = 20;
      for (let level = 1; Date.now() < until && level <= 30; level++) {
        const moves = h.solution(level);
        for (let i = 0; i < moves.length && Date.now() < until; i++) {
          const line = await h.waitFor(page, 'level ' + level + ' at rest', (l) =>
            l[F.screen] === 'gra' && l[F.phase] === 'faza6' && +l[F.level] === level &&
            l[F.dir] === '0' && +l[F.undo] === i);
          lowest = Math.min(lowest, +line[F.rate]);
          await page.keyboard.press(h.arrowOf[moves[i]]);
        }
      }
      clearInterval(sample);
      const playShare = (await busy(cdp) - busy0) / ((Date.now() - wall0) / 1000);
      const steps = counts.slice(1).map((c, i) => c - counts[i]);
      const fps = (counts[counts.length - 1] - counts[0]) / (counts.length - 1);
      out.push('| frames a second over 30 s of play with fades (mean; lowest second) | ' +
               fps.toFixed(1) + '; ' + Math.min(...steps) + ' |');
      out.push('| the game\'s own frame rate, lowest seen | ' + lowest + ' |');
      out.push('| CPU of the page during that play (main thread, with the test\'s own polling) | ' +
               (100 * playShare).toFixed(1) + ' % of a core |');
      await page.context().close();
    }

    // Idle in the menu: the page's main-thread busy time over 10 s.
    {
      const page = await h.openGame(browser, server.url, '');
      await page.waitForFunction(() => window.Module && Module.framesRun > 60, null, { timeout: 60000 });
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Performance.enable');
      const t0 = await busy(cdp), w0 = Date.now();
      await page.waitForTimeout(10000);
      const share = (await busy(cdp) - t0) / ((Date.now() - w0) / 1000);
      out.push('| CPU of the page idling in the menu (main thread) | ' + (100 * share).toFixed(1) + ' % of a core |');
      await page.context().close();
    }
  } finally {
    await browser.close();
    server.stop();
  }
  console.log('Web build ' + dir + '\n\n' + out.join('\n'));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
