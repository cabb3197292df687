// The page around the game: picks the device profile, loads its media and the
// program, keeps the saves in IndexedDB, scales the canvas by whole steps and
// keeps the game's keys from scrolling the page.
//
// Query: ?profile=desktop (keyboard, 480 x 640) or ?profile=pocketpc (touch,
// with the on-screen pad); a coarse pointer without a query gets pocketpc.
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
  if (query.get('trace')) args.push('--trace', '/tmp/trace.txt', '--record', '/tmp/record.txt', '--seed', '1');

  // The largest whole scale that fits the window, else the fraction that
  // does (a window smaller than the game); centred either way.
  function fit() {
    var w = canvas.width, h = canvas.height;
    var fits = Math.min(window.innerWidth / w, window.innerHeight / h);
    var scale = fits >= 1 ? Math.floor(fits) : fits;
    canvas.style.transform = 'scale(' + scale + ')';
    canvas.style.left = Math.floor((window.innerWidth - w * scale) / 2) + 'px';
    canvas.style.top = Math.floor((window.innerHeight - h * scale) / 2) + 'px';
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
  // A hidden page runs no frames (see platform/web.cpp); its sound pauses too.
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
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (!text) status.style.display = 'none'; },
    preRun: [function () {
      // The saves: IndexedDB behind /save, read back before the game starts.
      var FS = Module.FS;
      FS.mkdir('/save');
      FS.mount(FS.filesystems.IDBFS, {}, '/save');
      Module.addRunDependency('saves');
      FS.syncfs(true, function (err) {
        if (err) console.warn('Could not read the saves: ' + err);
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
    onRuntimeInitialized: function () { status.style.display = 'none'; canvas.focus(); }
  };

  // The profile's media first, then the program (in this order).
  [profile + '.data.js', 'quindle.js'].forEach(function (src) {
    var s = document.createElement('script');
    s.src = src;
    s.async = false;
    document.body.appendChild(s);
  });
})();
