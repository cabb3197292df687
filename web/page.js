// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game: picks the device profile, loads its media and the
// program, keeps the saves in IndexedDB, scales the canvas by whole steps and
// keeps the game's keys from scrolling the page.
//
// Query: ?profile=desktop (keyboard, 480 x 640) or ?profile=pocketpc (touch,
// with the on-screen pad); a coarse pointer without a query gets pocketpc.
// ?levels=NAME plays the level pack NAME kept in the browser's storage (a file
// picked with "Play a level pack" is put there); ?edit=NAME opens the level
// editor on it (made when missing; ?edit alone: "my-levels.txt").
// For tests, ?trace=1 makes the game write its trace and its input to
// /tmp/trace.txt and /tmp/record.txt (read through Module.FS) with seed 1,
// and ?hold=N holds the game after its N-th frame.
'use strict';
(function () {
  var query = new URLSearchParams(location.search);
  var profiles = ['desktop', 'pocketpc'];
  var profile = query.get('profile');
  if (profiles.indexOf(profile) < 0)
    profile = window.matchMedia && matchMedia('(pointer: coarse)').matches ? 'pocketpc' : 'desktop';

  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  var args = ['--media', '/media/', '--data', '/save/'];
  var packs = levelPacks(query);
  if (packs.fault) {
    status.textContent = packs.fault;
    return;
  }
  if (packs.arg) args.push(packs.arg, '/save/packs/' + packs.name);
  if (query.get('trace')) args.push('--trace', '/tmp/trace.txt', '--record', '/tmp/record.txt', '--seed', '1');

  // The largest whole scale that fits the window, else the fraction that
  // does (a window smaller than the game); centred either way.
  function fit() {
    var w = canvas.width, h = canvas.height;
    var bar = document.getElementById('packbar');
    var room = window.innerHeight - (bar && bar.style.display == 'block' ? bar.offsetHeight : 0);
    var fits = Math.min(window.innerWidth / w, room / h);
    var scale = fits >= 1 ? Math.floor(fits) : fits;
    canvas.style.transform = 'scale(' + scale + ')';
    canvas.style.left = Math.floor((window.innerWidth - w * scale) / 2) + 'px';
    canvas.style.top = Math.floor((room - h * scale) / 2) + 'px';
  }
  window.addEventListener('resize', fit);
  new MutationObserver(fit).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'] });
  fit();

  // Arrows, space and the paging keys would scroll a page; none of them may.
  var scrollKeys = { 32: 1, 33: 1, 34: 1, 35: 1, 36: 1, 37: 1, 38: 1, 39: 1, 40: 1 };
  window.addEventListener('keydown', function (e) {
    if (scrollKeys[e.keyCode]) e.preventDefault();
  }, true);
  window.addEventListener('load', function () { canvas.focus(); });
  // A hidden page runs no frames (see platform/browser/target.cpp); its sound pauses too.
  var audioWasRunning = false;
  document.addEventListener('visibilitychange', function () {
    var ctx = window.SDL && SDL.audioContext;
    if (!ctx) return;
    if (document.hidden) {
      audioWasRunning = ctx.state === 'running';
      if (audioWasRunning) ctx.suspend();
    } else if (audioWasRunning) {
      ctx.resume();
    }
  });
  canvas.addEventListener('mousedown', function () { canvas.focus(); });

  window.Module = {
    canvas: canvas,
    arguments: args,
    profile: profile,
    holdAfterFrame: +query.get('hold') || 0,
    print: function (text) { console.log(text); },
    // What the program says of a file it refuses, shown if it cannot start.
    printed: [],
    printErr: function (text) { Module.printed.push(text); console.warn(text); },
    startRefused: function () {
      status.textContent = 'Quindle could not start: ' + Module.printed.slice(-3).join(' ');
      status.style.display = 'block';
      canvas.style.visibility = 'hidden';
      packs.show(true);
    },
    setStatus: function (text) { if (!text) status.style.display = 'none'; },
    preRun: [function () {
      // The saves: IndexedDB behind /save, read back before the game starts.
      var FS = Module.FS;
      FS.mkdir('/save');
      FS.mount(FS.filesystems.IDBFS, {}, '/save');
      Module.addRunDependency('saves');
      FS.syncfs(true, function (err) {
        if (err) console.warn('Could not read the saves: ' + err);
        // Picked packs and the editor's are kept beside the saves.
        FS.mkdirTree('/save/packs');
        Module.removeRunDependency('saves');
      });
    }],
    // Called by the game after it replaced a save file: the save folder goes
    // to IndexedDB, one copy at a time (two at once can trip over each other's
    // temporary files); savesDone counts the copies made, for tests.
    savesDone: 0,
    savesWaiting: 0,
    storeSaves: function () {
      Module.savesWaiting++;
      if (Module.storing) return;
      Module.storing = true;
      var taken = Module.savesWaiting;
      Module.FS.syncfs(false, function (err) {
        Module.storing = false;
        Module.savesWaiting -= taken;
        if (err) console.error('Could not store the saves: ' + err);
        else Module.savesDone++;
        if (Module.savesWaiting > 0) { Module.savesWaiting--; Module.storeSaves(); }
      });
    },
    gameEnded: function () {
      status.textContent = 'Quindle has ended. Reload the page to play again.';
      status.style.display = 'block';
      canvas.style.visibility = 'hidden';
    },
    onRuntimeInitialized: function () {
      status.style.display = 'none';
      canvas.focus();
      packs.show(false);
    }
  };

  // The profile's media first, then the program (in this order).
  [profile + '.data.js', 'quindle.js'].forEach(function (src) {
    var s = document.createElement('script');
    s.src = src;
    s.async = false;
    document.body.appendChild(s);
  });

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
      FS.syncfs(false, function () { location.href = pageWith('levels', name); });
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
