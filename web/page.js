// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game: picks the device profile, downloads its media and
// the program with a progress bar, keeps the saves in IndexedDB, sizes the
// canvas by whole device pixels, turns swipes into moves, and says in words
// what went wrong when the game cannot start or stops.
//
// Query: ?profile=desktop (keyboard, 480 x 640) or ?profile=pocketpc (touch,
// with the on-screen pad), chosen by index.html.
// ?levels=NAME plays the level pack NAME kept in the browser's storage (a file
// picked with "Play a level pack" is put there); ?edit=NAME opens the level
// editor on it (made when missing; ?edit alone: "my-levels.txt").
// For tests, ?trace=1 makes the game write its trace and its input to
// /tmp/trace.txt and /tmp/record.txt (read through Module.FS) with seed 1,
// and ?hold=N holds the game after its N-th frame.
'use strict';
(function () {
  var query = new URLSearchParams(location.search);
  var build = window.QUINDLE_BUILD || { version: 'dev', sizes: {} };
  var early = window.QUINDLE_EARLY;  // index.html's choice of profile, and its downloads
  var profile = early.profile;
  var touch = profile === 'pocketpc';

  var $ = function (id) { return document.getElementById(id); };
  var canvas = $('canvas'), bar = $('bar'), status = $('status'), message = $('message');
  var progress = $('progress'), notice = $('notice'), paused = $('paused');
  var args = ['--media', '/media/', '--data', '/save/'];
  if (query.get('trace')) args.push('--trace', '/tmp/trace.txt', '--record', '/tmp/record.txt', '--seed', '1');

  // ---- Words for what went wrong -------------------------------------------

  var failed = false;
  // The game cannot go on: the page says why, in place of the game.
  function fail(text) {
    if (failed) return;
    failed = true;
    message.textContent = text;
    progress.hidden = true;
    status.classList.add('failed');
    status.hidden = false;
    canvas.style.visibility = 'hidden';
  }
  // A problem the game plays on through: a line at the top.
  function warn(text) {
    notice.textContent = text;
    notice.hidden = !text;
  }
  var reload = ' Reload the page to try again.';

  var packs = levelPacks(query);
  if (packs.fault) {
    fail(packs.fault);
    return;
  }
  if (packs.arg) args.push(packs.arg, '/save/packs/' + packs.name);

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run Quindle: it has no WebAssembly (it may be turned off). ' +
         'A current Firefox, Chrome, Edge or Safari plays it.');
    return;
  }
  // An error inside a frame would otherwise leave the last picture frozen.
  window.addEventListener('error', function (e) {
    fail('Quindle stopped on an error: ' + (e.message || e.error || 'unknown') + '.' + reload +
         ' Levels already completed are kept.');
  });
  window.addEventListener('unhandledrejection', function (e) {
    fail('Quindle stopped on an error: ' + (e.reason && e.reason.message || e.reason) + '.' + reload);
  });

  // The game reads its layers back at every lock: canvases kept for reading
  // (the browser warns about each that is not).
  var getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, options) {
    if (type === '2d') options = Object.assign({ willReadFrequently: true }, options);
    return getContext.call(this, type, options);
  };

  // ---- Size: whole device pixels, as large as the window allows ------------

  function fit() {
    var dpr = window.devicePixelRatio || 1;
    var w = canvas.width, h = canvas.height;
    // The bar goes where the game leaves room: below it in a tall window,
    // beside it in a wide one (a desktop's, a phone turned sideways).
    var sideways = innerWidth * h > innerHeight * w;
    bar.className = sideways ? 'beside' : 'below';
    var aw = innerWidth - (sideways ? bar.offsetWidth : 0);
    var ah = innerHeight - (sideways ? 0 : bar.offsetHeight);
    var steps = Math.floor(Math.min(aw * dpr / w, ah * dpr / h) + 1e-9);  // device pixels a game pixel
    var cw = steps >= 1 ? w * steps / dpr : w * Math.min(aw / w, ah / h);
    var ch = cw * h / w;
    // As variables of the style sheet: the browser's SDL clears the canvas's
    // own width and height whenever the game sets its video mode.
    canvas.style.setProperty('--width', cw + 'px');
    canvas.style.setProperty('--height', ch + 'px');
    // Whole device pixels from the corner too, or every pixel would straddle two.
    canvas.style.left = Math.max(0, Math.floor((aw - cw) / 2 * dpr)) / dpr + 'px';
    canvas.style.top = Math.max(0, Math.floor((ah - ch) / 2 * dpr)) / dpr + 'px';
    // The loading bar and what went wrong stand in the game's place.
    status.style.left = canvas.style.left;
    status.style.top = canvas.style.top;
    status.style.width = cw + 'px';
    status.style.height = ch + 'px';
  }
  window.addEventListener('resize', fit);
  new MutationObserver(fit).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'] });

  // ---- Keys, the bar's buttons and swipes ---------------------------------

  // Arrows, space and the paging keys would scroll a page; none of them may.
  var scrollKeys = { 32: 1, 33: 1, 34: 1, 35: 1, 36: 1, 37: 1, 38: 1, 39: 1, 40: 1 };
  window.addEventListener('keydown', function (e) {
    if (scrollKeys[e.keyCode]) e.preventDefault();
  }, true);

  // A key press handed to the game as if typed (the browser's SDL reads keyCode).
  function press(key, code, keyCode) {
    ['keydown', 'keyup'].forEach(function (type) {
      document.dispatchEvent(new KeyboardEvent(type, { key: key, code: code, keyCode: keyCode,
                                                       which: keyCode, bubbles: true }));
    });
  }
  var arrows = { L: ['ArrowLeft', 37], U: ['ArrowUp', 38], R: ['ArrowRight', 39], D: ['ArrowDown', 40] };

  // The bar: how to play, and buttons of finger size. Each game button is a
  // key of the game (one more helper is one more line here; the level map
  // has its own tab on the touch profile's intro). Restart is the hand-held's
  // restart button (F1): in play it asks, and pressed again in the question
  // it chooses the answer shown (YES, unless the arrows moved to NO).
  var gameButtons = [
    { id: 'hint', key: 'h', code: 'KeyH', keyCode: 72 },
    { id: 'undo', key: 'u', code: 'KeyU', keyCode: 85 },
    { id: 'restart', key: 'F1', code: 'F1', keyCode: 112 },
  ];
  $('help').textContent = query.has('edit')
    ? 'Arrows move the cursor, a legend key (1-9, S, G, ...) puts its cell, F2 names the level, ' +
      'Page Up and Down go through the levels, F5 plays it, Ctrl+S saves.'
    : touch
    ? 'Swipe on the board or tap the arrows to move; clear every cell, end on the star.'
    : 'Arrows move, Enter chooses, u undoes, y redoes, h hints, r restarts, Esc goes back. ' +
      'Clear every cell, end on the star.';
  gameButtons.forEach(function (b) {
    var el = $(b.id);
    el.hidden = !touch;
    el.addEventListener('click', function () { press(b.key, b.code, b.keyCode); });
  });
  // The buttons never take the keys' focus from the game.
  bar.addEventListener('mousedown', function (e) { e.preventDefault(); });

  // A swipe on the board is one move in its direction; only in play (taps on
  // the board do nothing there, so the touch's own tap is harmless).
  var swipe = null;
  canvas.addEventListener('touchstart', function (e) {
    var r = canvas.getBoundingClientRect(), t = e.touches[0];
    var board = r.width;  // the board: the canvas's top, as high as the canvas is wide
    swipe = e.touches.length === 1 && Module.screen === 'gra' && t.clientY - r.top < board
      ? { x: t.clientX, y: t.clientY } : null;
  }, { passive: true });
  canvas.addEventListener('touchend', function (e) {
    if (!swipe) return;
    var t = e.changedTouches[0], dx = t.clientX - swipe.x, dy = t.clientY - swipe.y;
    swipe = null;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < 24) return;  // a tap, not a swipe
    var a = arrows[Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'R' : 'L') : (dy > 0 ? 'D' : 'U')];
    press(a[0], a[0], a[1]);
  }, { passive: true });
  canvas.addEventListener('mousedown', function () { canvas.focus(); });
  window.addEventListener('load', function () { canvas.focus(); });

  // ---- Sound: mute, and silence while hidden or paused ---------------------

  var muted = false;
  function audioContext() { return window.SDL && SDL.audioContext; }
  function settleAudio() {
    var ctx = audioContext();
    if (!ctx) return;
    var quiet = muted || document.hidden || Module.paused;
    if (quiet && ctx.state === 'running') ctx.suspend();
    // Browsers let sound start only after a key or a tap (SDL resumes it then).
    else if (!quiet && ctx.state === 'suspended' && Module.heardPlayer) ctx.resume();
  }
  // A block of sound started on a context that may not play yet is one
  // warning of the browser each: such blocks wait for the context to run
  // (its clock stands still meanwhile, so they then play as scheduled).
  var startBlock = AudioBufferSourceNode.prototype.start, held = [];
  AudioBufferSourceNode.prototype.start = function () {
    var ctx = this.context;
    if (ctx.state === 'running') return startBlock.apply(this, arguments);
    held.push([this, arguments]);
    if (ctx.holdsBlocks) return;
    ctx.holdsBlocks = true;
    ctx.addEventListener('statechange', function () {
      if (ctx.state === 'running') held.splice(0).forEach(function (b) { startBlock.apply(b[0], b[1]); });
    });
  };
  ['keydown', 'mousedown', 'touchstart'].forEach(function (type) {
    document.addEventListener(type, function () {
      Module.heardPlayer = true;
      setTimeout(settleAudio, 0);  // after SDL's own resume
    }, true);
  });
  document.addEventListener('visibilitychange', settleAudio);
  $('mute').addEventListener('click', function () {
    muted = !muted;
    this.textContent = muted ? 'Unmute' : 'Mute';
    this.setAttribute('aria-pressed', String(muted));
    settleAudio();
  });

  // ---- Full screen, and the pause that stands in for minimising ------------

  var fullscreen = $('fullscreen'), root = document.documentElement;
  fullscreen.hidden = !root.requestFullscreen;
  fullscreen.addEventListener('click', function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else root.requestFullscreen().catch(function () {});
  });
  document.addEventListener('fullscreenchange', function () {
    fullscreen.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    fit();
  });
  // The key or tap that resumes is not also a move: its press and its
  // release are kept from the game.
  var resuming = false;
  function resume(e) {
    var release = /up$|end$/.test(e.type);
    if (!Module.paused && !(release && resuming)) return;
    e.preventDefault();
    e.stopPropagation();
    resuming = !release;
    if (!Module.paused) return;
    Module.paused = false;
    paused.hidden = true;
    settleAudio();
  }
  ['keydown', 'keyup', 'mousedown', 'mouseup', 'touchstart', 'touchend'].forEach(function (type) {
    window.addEventListener(type, resume, true);
  });

  // ---- The saves: IndexedDB, the higher level reached kept -----------------

  // The records have IDBFS's layout (one database named after the folder,
  // paths as keys, { timestamp, mode, contents }), read and written here so
  // that a store never lowers another tab's level reached and a failure shows.
  var SAVE_DIR = '/save', DB_VERSION = 21, STORE = 'FILE_DATA';
  var database = null;
  function openSaves(done) {
    if (database) return done(null, database);
    var req;
    try {
      req = indexedDB.open(SAVE_DIR, DB_VERSION);
    } catch (e) {
      return done(e);
    }
    req.onupgradeneeded = function () {
      var db = req.result, store = db.objectStoreNames.contains(STORE)
        ? req.transaction.objectStore(STORE) : db.createObjectStore(STORE);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onsuccess = function () {
      database = req.result;
      // Cleared site data closes the connection: the next store opens anew.
      database.onclose = function () { database = null; };
      database.onversionchange = function () { database.close(); database = null; };
      done(null, database);
    };
    req.onerror = function (e) { e.preventDefault(); done(req.error || new Error('refused')); };
  }
  var cantKeep = 'Your progress cannot be kept: this browser refuses the page its storage ' +
                 '(a private window, storage turned off or full). You can play on, but what you ' +
                 'reach is lost when the page closes.';

  // The save folder as it is now, read at once: the game's next save cannot
  // change it under a store that is still running.
  function localSaves() {
    var FS = Module.FS, out = [], todo = [SAVE_DIR];
    while (todo.length) {
      var dir = todo.pop();
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..' || /\.[^./]+\.[A-Za-z0-9]{6}$/.test(name)) return;  // a save's temporary file
        var path = dir + '/' + name, st = FS.stat(path);
        if (FS.isDir(st.mode)) {
          todo.push(path);
          out.push({ path: path, entry: { timestamp: st.mtime, mode: st.mode } });
        } else if (FS.isFile(st.mode)) {
          out.push({ path: path, entry: { timestamp: st.mtime, mode: st.mode, contents: FS.readFile(path) } });
        }
      });
    }
    return out;
  }
  function levelIn(bytes) {
    var m = /^\s*(\d+)/.exec(new TextDecoder().decode(bytes || new Uint8Array(0)));
    return m ? +m[1] : 0;
  }
  // Writes the folder to the database. A level reached lower than the one
  // stored (another tab got further) is not written: the stored one comes
  // into this tab's folder instead, so the game's own saves keep it too.
  function writeSaves(files, done) {
    openSaves(function (err, db) {
      if (err) return done(err);
      var tx;
      try {
        tx = db.transaction([STORE], 'readwrite');
      } catch (e) {
        database = null;
        return done(e);
      }
      var store = tx.objectStore(STORE);
      files.forEach(function (f) {
        if (!/\/cont\.tll$/.test(f.path)) return store.put(f.entry, f.path);
        store.get(f.path).onsuccess = function (e) {
          var stored = e.target.result;
          if (stored && levelIn(stored.contents) > levelIn(f.entry.contents)) {
            Module.FS.writeFile(f.path, stored.contents);
          } else {
            store.put(f.entry, f.path);
          }
        };
      });
      tx.oncomplete = function () { done(null); };
      tx.onerror = function (e) { e.preventDefault(); };
      tx.onabort = function () { done(tx.error || new Error('aborted')); };
    });
  }
  // The stored records, read while the code and media still download.
  function readSaves(done) {
    openSaves(function (err, db) {
      if (err) return done(err);
      var tx = db.transaction([STORE], 'readonly'), store = tx.objectStore(STORE);
      var found = [];
      store.openCursor().onsuccess = function (e) {
        var c = e.target.result;
        if (!c) return;
        found.push({ path: c.key, entry: c.value });
        c.continue();
      };
      tx.oncomplete = function () { done(null, found); };
      tx.onabort = function () { done(tx.error || new Error('aborted')); };
    });
  }
  // The records into the save folder, once the game's file system is there.
  function writeSaveFolder(found) {
    var FS = Module.FS;
    found.sort(function (a, b) { return a.path < b.path ? -1 : 1; });  // folders before their files
    found.forEach(function (f) {
      if (String(f.path).indexOf(SAVE_DIR + '/') !== 0) return;
      try {
        if (FS.isDir(f.entry.mode)) FS.mkdirTree(f.path, f.entry.mode);
        else FS.writeFile(f.path, f.entry.contents);
      } catch (e) { /* a record that fits no file: left out */ }
    });
  }
  var savesRead = new Promise(function (resolve) {
    readSaves(function (err, found) { resolve({ err: err, found: found || [] }); });
  });

  // ---- The game's module -------------------------------------------------

  window.Module = {
    canvas: canvas,
    arguments: args,
    profile: profile,
    holdAfterFrame: +query.get('hold') || 0,
    print: function (text) { console.log(text); },
    // What the program says of a file it refuses, shown if it cannot start.
    printed: [],
    printErr: function (text) {
      Module.lastError = text;
      Module.printed.push(text);
      // The browser's SDL says once that it reads the canvas back, as it must.
      if (/^WARNING: copying canvas data/.test(text)) return console.info(text);
      console.warn(text);
    },
    startRefused: function () {
      fail('Quindle could not start: ' + Module.printed.slice(-3).join(' '));
      packs.show(true);
    },
    preRun: [function () {
      var FS = Module.FS;
      if (window.SDL && !SDL.audioContext && openSound()) SDL.audioContext = soundOutput;
      FS.mkdir(SAVE_DIR);
      Module.addRunDependency('saves');
      savesRead.then(function (read) {
        if (read.err) warn(cantKeep);
        writeSaveFolder(read.found);
        // Picked packs and the editor's are kept beside the saves.
        FS.mkdirTree(SAVE_DIR + '/packs');
        Module.removeRunDependency('saves');
      });
      Module.addRunDependency('media');
      mediaReady.then(function () { Module.removeRunDependency('media'); });
    }],
    postRun: [function () {
      // main has returned: unless its loading picture is up (the start-up goes
      // on behind it) or its loop runs, the game ended in its start-up.
      if (!Module.startUpGoesOn && !Module.loopStarted)
        fail('Quindle could not start: its pictures and sounds (' + profile + '.data) could not be ' +
             'read' + (Module.lastError ? ' (' + Module.lastError.trim() + ')' : '') + '.' + reload);
    }],
    onAbort: function (what) { fail('Quindle stopped: ' + what + '.' + reload); },
    // Called by the game after it replaced a save file: the save folder goes
    // to IndexedDB, one copy at a time; savesDone counts the copies made.
    savesDone: 0,
    savesWaiting: 0,
    storing: false,
    storeSaves: function () {
      Module.savesWaiting++;
      if (Module.storing) return;
      Module.storing = true;
      var taken = Module.savesWaiting, files = localSaves();
      var finished = function (err) {
        Module.storing = false;
        Module.savesWaiting -= taken;
        if (err) {
          warn(cantKeep);
        } else {
          warn('');
          Module.savesDone++;
        }
        if (Module.savesWaiting > 0) { Module.savesWaiting--; Module.storeSaves(); }
      };
      // A connection lost with the site's data is tried once more, anew.
      writeSaves(files, function (err) {
        if (err && !database) writeSaves(files, finished);
        else finished(err);
      });
    },
    pauseGame: function () {
      Module.paused = true;
      paused.hidden = false;
      settleAudio();
    },
    gameEnded: function () {
      fail('Quindle has ended. Reload the page to play again.');
    },
    onRuntimeInitialized: function () {
      if (failed) return;
      status.hidden = true;
      canvas.focus();
      packs.show(false);
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
    },
  };

  // ---- Download: the program's code and the profile's media, with progress --

  var loaded = {}, total = 0;
  function sizeOf(name) { return build.sizes[name] || 0; }
  function fetched(name) {
    total += sizeOf(name);
    return (early.fetches[name] || fetch(name)).then(function (r) {
      if (!r.ok) throw new Error(name + ' is missing (' + r.status + ' ' + r.statusText + ')');
      return r;
    });
  }
  // A response's bytes, counted into the progress bar as they arrive (the
  // sizes are the files' own: a compressed transfer arrives decompressed).
  function counted(name, r) {
    if (!r.body || !window.ReadableStream) return r.arrayBuffer();
    var reader = r.body.getReader(), parts = [], length = 0;
    function next() {
      return reader.read().then(function (part) {
        if (part.done) {
          var all = new Uint8Array(length), at = 0;
          parts.forEach(function (p) { all.set(p, at); at += p.length; });
          return all.buffer;
        }
        parts.push(part.value);
        length += part.value.length;
        loaded[name] = length;
        var sum = 0;
        for (var k in loaded) sum += loaded[k];
        progress.value = total ? Math.min(1, sum / total) : 0;
        return next();
      });
    }
    return next();
  }
  function cannot(what, name) {
    return function (e) {
      fail('Quindle could not load ' + what + ' (' + name + '): ' + (e && e.message || e) + '.' +
           ' Check the connection;' + reload.toLowerCase().replace(' reload', ' then reload'));
      throw e;
    };
  }
  var dataName = profile + '.data';
  // The code is compiled as it arrives (a server that does not call it
  // application/wasm has it compiled once it is all here).
  var compiled = fetched('quindle.wasm').then(function (r) {
    var bytes = counted('quindle.wasm', r.clone());
    var whole = function () { return bytes.then(function (b) { return WebAssembly.compile(b); }); };
    return WebAssembly.compileStreaming ? WebAssembly.compileStreaming(r).catch(whole) : whole();
  }).catch(cannot('its code', 'quindle.wasm'));
  var data = fetched(dataName).then(function (r) { return counted(dataName, r); })
    .catch(cannot('its pictures and sounds', dataName));
  Module.instantiateWasm = function (imports, receive) {
    compiled.then(function (module) {
      return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
    }).catch(cannot('its code', 'quindle.wasm'));
    return {};
  };
  // The browser's sound output takes a while to open the first time: it is
  // opened while the code and media download, and the game's SDL takes it
  // (made then, if the downloads were quicker; never twice).
  var soundOutput, Sound = window.AudioContext || window.webkitAudioContext;
  function openSound() {
    if (soundOutput === undefined) {
      try { soundOutput = Sound ? new Sound() : null; } catch (e) { soundOutput = null; /* SDL tries again */ }
    }
    return soundOutput;
  }
  setTimeout(openSound, 0);
  // The media file, handed to its loader (profile.data.js) whole, or refused.
  var mediaBytes = null;
  Module.getPreloadedPackage = function (name, size) {
    if (mediaBytes.byteLength !== size) {
      fail('Quindle could not load its pictures and sounds (' + dataName + '): the file arrived ' +
           'damaged (' + mediaBytes.byteLength + ' bytes of ' + size + ').' + reload);
      throw new Error(dataName + ' damaged');  // and the game does not start
    }
    return mediaBytes;
  };
  function script(src) {
    return new Promise(function (resolve, reject) {
      var s = document.createElement('script');
      s.src = src;
      s.async = false;
      s.onload = resolve;
      s.onerror = function () { reject(new Error(src + ' is missing')); };
      document.body.appendChild(s);
    });
  }
  var mediaReady = data.then(function (bytes) {
    mediaBytes = bytes;
    return script(dataName + '.js');
  }).catch(cannot('its pictures and sounds', dataName + '.js'));
  script('quindle.js').catch(cannot('its code', 'quindle.js'));

  // ---- Gamepads, the offline copy -----------------------------------------

  // Browsers show a pad only after one of its buttons is pressed: the game
  // opens it at its next frame.
  window.addEventListener('gamepadconnected', function () { Module.gamepadArrived = 1; });

  // The service worker keeps this build for offline play (not from file:).
  // The first visit's downloads come before the worker runs: the media
  // already here are put into its cache by the page itself.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js')
      .then(function () { return navigator.serviceWorker.ready; })
      .then(function () { return Promise.all([data, caches.open('quindle-' + build.version)]); })
      .then(function (got) {
        var cache = got[1];
        return cache.put(dataName, new Response(got[0], { headers: { 'Content-Type': 'application/octet-stream' } }))
          .then(function () { return cache.addAll([dataName + '.js', 'loading-' + profile + '.jpg']); });
      })
      .then(function () { Module.offlineReady = true; }, function () {});
  }

  canvas.width = touch ? 240 : 480;
  canvas.height = touch ? 320 : 640;
  fit();

  // Level packs and the editor: which pack the address names, the file
  // picker that brings one in, and the links back and to download.
  function levelPacks(query) {
    var arg = query.has('edit') ? '--edit' : query.has('levels') ? '--levels' : '';
    var name = arg ? query.get(arg.slice(2)) || (arg == '--edit' ? 'my-levels.txt' : '') : '';
    var packs = { arg: arg, name: name, show: showPackBar };
    if (arg && !/^[A-Za-z0-9_-][A-Za-z0-9._-]{0,63}$/.test(name))
      packs.fault = 'A level pack\'s name is letters, digits, ".", "_" and "-" (up to 64): "' +
        name + '" is not one.';
    return packs;
  }

  // A name the storage keeps: the file's own, its other characters as "-".
  function packName(fileName) {
    var name = fileName.replace(/[^A-Za-z0-9._-]/g, '-').replace(/^[.]+/, '').slice(0, 64);
    return name || 'pack.txt';
  }

  // The address of this page with ?key=value instead of any pack or editor
  // (and no key at all: the shipped thirty), the profile kept.
  function pageWith(key, value) {
    var q = new URLSearchParams(location.search);
    q.delete('levels');
    q.delete('edit');
    if (key) q.set(key, value);
    var text = q.toString();
    return location.pathname + (text ? '?' + text : '');
  }

  function bringInPack(file) {
    var bar = document.getElementById('packbar');
    if (file.size > 1048576) {
      bar.querySelector('.said').textContent = file.name + ' is too large for a level pack (over 1 MB).';
      return;
    }
    var reader = new FileReader();
    reader.onload = function () {
      var FS = Module.FS, name = packName(file.name);
      FS.mkdirTree('/save/packs');
      FS.writeFile('/save/packs/' + name, new Uint8Array(reader.result));
      writeSaves(localSaves(), function () { location.href = pageWith('levels', name); });
    };
    reader.onerror = function () {
      bar.querySelector('.said').textContent = 'Could not read ' + file.name + '.';
    };
    reader.readAsArrayBuffer(file);
  }

  function download(name) {
    var data;
    try { data = Module.FS.readFile('/save/packs/' + name); } catch (e) {
      document.querySelector('#packbar .said').textContent = 'Save the pack first (Ctrl+S).';
      return;
    }
    var a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([data], { type: 'text/plain' }));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
  }

  // The bar under the game: a pack to play or the editor; in a pack or the
  // editor, the way back (and the pack to download). `refused`: the game
  // could not start, so only the way back is offered.
  function showPackBar(refused) {
    var bar = document.getElementById('packbar');
    var name = packs.name, items = [];
    function link(text, href) {
      var a = document.createElement('a');
      a.textContent = text;
      a.href = href;
      items.push(a);
      return a;
    }
    function button(text, act) {
      var b = document.createElement('button');
      b.textContent = text;
      b.addEventListener('click', function (e) { act(); canvas.focus(); e.preventDefault(); });
      items.push(b);
    }
    if (!packs.arg) {
      var pick = bar.querySelector('input');
      pick.addEventListener('change', function () { if (pick.files[0]) bringInPack(pick.files[0]); });
      button('Play a level pack…', function () { pick.click(); });
      link('Level editor', pageWith('edit', 'my-levels.txt'));
    } else {
      link(packs.arg == '--edit' ? 'Leave the editor' : 'Back to the thirty levels', pageWith());
      if (!refused && packs.arg == '--edit') {
        button('Download ' + name, function () { download(name); });
        link('Play it', pageWith('levels', name));
      }
    }
    items.forEach(function (item) { bar.insertBefore(item, bar.querySelector('.said')); });
    bar.style.display = 'block';
    fit();
  }

  // The editor's keys are the game's, not the browser's: saving (Ctrl+S),
  // test play (F5, Ctrl+P), the name (F2), the brushes (Tab) and the levels
  // (Page Up and Down, with Shift or Ctrl).
  if (packs.arg == '--edit')
    window.addEventListener('keydown', function (e) {
      var k = e.key;
      if (k == 'F2' || k == 'F5' || k == 'Tab' || k == 'Backspace' ||
          (e.ctrlKey && (k == 's' || k == 'p' || k == 'n' || k == 'Delete' ||
                         k == 'PageUp' || k == 'PageDown')))
        e.preventDefault();
    }, true);
})();
