// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the browser tests and the benchmark: serves build-web/ with
// web/serve.py, opens pages in Debian's chromium through playwright-core, and
// reads the game's own trace (written by the page with ?trace=1).
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '..', '..');
const webDir = path.join(root, 'build-web');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

// Starts the server of a build folder on a free port; resolves to { url, stop }.
function startServer(dir = webDir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'web', 'serve.py'), dir, '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error('web/serve.py ended with ' + code)));
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve({ url: m[0], stop: () => server.kill() });
    });
  });
}

async function launch() {
  return chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
}

// A page of the game; `query` without the '?'. Collects the page's errors.
async function openGame(browser, url, query, viewport) {
  const context = await browser.newContext({ viewport: viewport || { width: 480, height: 640 } });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(url + 'index.html' + (query ? '?' + query : ''));
  return page;
}

// The trace written so far, one array of fields per frame.
async function trace(page) {
  const text = await page.evaluate(() => {
    try {
      return Module.FS.readFile('/tmp/trace.txt', { encoding: 'utf8' });
    } catch (e) {
      return '';
    }
  });
  return text.split('\n').filter((l) => l).map((l) => l.split(' '));
}

// Field positions of a trace line (see the README's trace format).
const F = { frame: 0, screen: 1, phase: 2, rate: 3, level: 4, x: 5, y: 6, dir: 7, undo: 8,
            sound: 9, music: 10, sfx: 11, name: 12 };

// The newest trace line, read from the end of the file only.
async function lastLine(page) {
  const text = await page.evaluate(() => {
    try {
      const FS = Module.FS, size = FS.stat('/tmp/trace.txt').size, n = Math.min(size, 512);
      const bytes = new Uint8Array(n), f = FS.open('/tmp/trace.txt', 'r');
      FS.read(f, bytes, 0, n, size - n);
      FS.close(f);
      return new TextDecoder().decode(bytes);
    } catch (e) {
      return '';
    }
  });
  const lines = text.split('\n').filter((l) => l);
  return lines.length > 1 || text.length < 512 ? lines[lines.length - 1] : undefined;
}

// Waits until the newest trace line satisfies `test`; returns that line. The
// limit is in frames of the game, not in seconds, so a slow machine waits longer.
async function waitFor(page, what, test, frames = 2000) {
  let first = null;
  for (;;) {
    const text = await lastLine(page);
    const last = text && text.split(' ');
    if (last && test(last)) return last;
    if (last && first === null) first = +last[F.frame];
    if (last && +last[F.frame] - first > frames)
      throw new Error('no ' + what + ' within ' + frames + ' frames; last: ' + last.join(' '));
    if (page.errors && page.errors.length) throw new Error('page error: ' + page.errors.join('; '));
    await page.waitForTimeout(20);
  }
}

// The native game's trace for a script, with the desktop media, run in a
// folder of its own (where a shot of the script lands).
function nativeTrace(scriptText) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quindle-web-'));
  const script = path.join(dir, 'script.txt'), out = path.join(dir, 'trace.txt');
  fs.writeFileSync(script, scriptText);
  // A copy of the media without the player's files, as the page starts.
  const media = path.join(dir, 'media');
  fs.cpSync(path.join(root, 'build', 'media_desktop'), media, { recursive: true });
  for (const own of ['opt.tll', 'cont.tll']) fs.rmSync(path.join(media, own), { force: true });
  execFileSync(path.join(root, 'build', 'quindle'), ['--media', media, '--script', script, '--trace', out],
               { cwd: dir, env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
                 stdio: 'ignore' });
  const lines = fs.readFileSync(out, 'utf8').split('\n').filter((l) => l).map((l) => l.split(' '));
  return { dir, lines };
}

// One shortest solution of a level, as the solver prints it ("ULUR...").
function solution(level) {
  const out = execFileSync(path.join(root, 'build', 'tools', 'solver'),
                           [path.join(root, 'content', 'levels.txt'), '--level', String(level)],
                           { encoding: 'utf8' });
  const m = out.match(new RegExp('^level ' + level + ': solvable.*: ([LRUD]+)\\s*$', 'm'));
  if (!m) throw new Error('no solution in: ' + out);
  return m[1];
}

const arrowOf = { L: 'ArrowLeft', R: 'ArrowRight', U: 'ArrowUp', D: 'ArrowDown' };

// The trace's main menu, and a level at rest in play.
const inMenu = (l) => l[F.screen] === 'intro' && l[F.phase] === 'faza5';
const inPlay = (level) => (l) =>
  l[F.screen] === 'gra' && l[F.phase] === 'faza6' && +l[F.level] === level && l[F.dir] === '0';

// One server and one browser for the tests of a file: started before them,
// handed to `use(server, browser)`, stopped after them.
function serveAndLaunch(use) {
  const { before, after } = require('node:test');
  let server, browser;
  before(async () => {
    server = await startServer();
    browser = await launch();
    use(server, browser);
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) server.stop();
  });
}

module.exports = { root, webDir, startServer, launch, openGame, trace, F, waitFor, nativeTrace,
                   solution, arrowOf, inMenu, inPlay, serveAndLaunch };
