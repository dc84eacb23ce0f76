// The page around the game: sizes the canvas to the viewport at the device's
// pixels, turns pointer events into touches, keys and the back gesture into
// the back key, page visibility into background and foreground, drives the
// fixed frame steps from the animation frame, plays sounds through Web Audio,
// keeps the writable folder in IndexedDB and offers shares and overlays.
// The data's arrival is web/loader.js's.
// Opened with ?test the game steps only when the test driver says so.
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  var testMode = params.has('test');
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var loader = window.velmoraLoader;  // web/loader.js
  var SAVE = '/save';
  var started = false, ended = false, contextLost = false;

  function pixelSize() {
    var dpr = window.devicePixelRatio || 1;
    var rect = canvas.getBoundingClientRect();
    return [Math.max(1, Math.round(rect.width * dpr)), Math.max(1, Math.round(rect.height * dpr))];
  }
  function fit() {
    var size = pixelSize();
    if (canvas.width !== size[0] || canvas.height !== size[1]) {
      canvas.width = size[0];
      canvas.height = size[1];
      if (started) Module._velmora_resize(size[0], size[1]);
    }
  }
  window.addEventListener('resize', fit);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);

  // ---- files: the writable folder lives in IndexedDB ----
  var syncing = false, syncAgain = false, syncWaiters = [];
  function sync() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      if (err) console.error('saving to IndexedDB failed: ' + err);
      syncing = false;
      if (syncAgain) { syncAgain = false; sync(); return; }
      var waiters = syncWaiters; syncWaiters = [];
      waiters.forEach(function (w) { w(); });
    });
  }

  // ---- audio ----
  var audio = null, musicGain = null, buffers = {}, music = null, musicWanted = null, effects = {};
  var musicVolumeValue = 1;
  function ctx() {
    if (!audio) {
      var AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return null;
      audio = new AC();
      musicGain = audio.createGain();
      musicGain.gain.value = musicVolumeValue;
      musicGain.connect(audio.destination);
    }
    return audio;
  }
  function withBuffer(path, then) {
    var c = ctx();
    if (!c) return;
    var entry = buffers[path];
    if (entry && entry.buffer) { then(entry.buffer); return; }
    if (entry) { entry.waiting.push(then); return; }
    entry = buffers[path] = { buffer: null, waiting: [then] };
    var bytes;
    try { bytes = FS.readFile(path); } catch (e) { return; }
    c.decodeAudioData(bytes.slice().buffer, function (b) {
      entry.buffer = b;
      entry.waiting.forEach(function (w) { w(b); });
      entry.waiting = [];
    }, function () { console.error('cannot decode ' + path); });
  }
  function resumeAudio() { if (audio && audio.state === 'suspended' && !document.hidden) audio.resume(); }
  window.addEventListener('pointerdown', function () { ctx(); resumeAudio(); }, true);
  window.addEventListener('keydown', function () { ctx(); resumeAudio(); }, true);

  var page = {
    playMusic: function (path, loop) {
      page.stopMusic();
      var token = musicWanted = {};
      withBuffer(path, function (b) {
        if (musicWanted !== token) return;
        var src = audio.createBufferSource();
        src.buffer = b;
        src.loop = loop;
        src.connect(musicGain);
        src.start();
        music = src;
      });
    },
    stopMusic: function () {
      musicWanted = null;
      if (music) { try { music.stop(); } catch (e) {} music = null; }
    },
    musicVolume: function (v) {
      musicVolumeValue = v;
      if (musicGain) musicGain.gain.value = v;
    },
    playEffect: function (id, path, loop, pitch, pan, gain) {
      withBuffer(path, function (b) {
        var src = audio.createBufferSource();
        src.buffer = b;
        src.loop = loop;
        src.playbackRate.value = pitch;
        var g = audio.createGain();
        g.gain.value = gain;
        var node = src;
        if (audio.createStereoPanner) {
          var p = audio.createStereoPanner();
          p.pan.value = Math.max(-1, Math.min(1, pan));
          src.connect(p);
          node = p;
        }
        node.connect(g);
        g.connect(audio.destination);
        effects[id] = src;
        src.onended = function () { delete effects[id]; };
        src.start();
      });
    },
    stopEffects: function () {
      Object.keys(effects).forEach(function (k) { try { effects[k].stop(); } catch (e) {} });
      effects = {};
    },
    audioPause: function (paused) {
      if (!audio) return;
      if (paused) audio.suspend(); else resumeAudio();
    },

    // ---- host calls ----
    opened: [], shared: [], overlays: [],
    openUrl: function (url) {
      page.opened.push(url);
      if (!testMode) window.open(url, '_blank', 'noopener,noreferrer');
    },
    share: function (path, name) {
      var bytes;
      try { bytes = FS.readFile(path); } catch (e) { console.error('no picture ' + path + ' to share'); return; }
      var dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      var png = bytes.length > 24 && dv.getUint32(0) === 0x89504e47;
      page.shared.push({ name: name, type: 'image/png', bytes: bytes.length,
                         width: png ? dv.getUint32(16) : 0, height: png ? dv.getUint32(20) : 0 });
      if (testMode) return;
      var file = new File([bytes], name, { type: 'image/png' });
      function download() {
        var a = document.createElement('a');
        a.href = URL.createObjectURL(file);
        a.download = name;
        document.body.appendChild(a);
        a.click();
        setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 10000);
      }
      if (navigator.canShare && navigator.canShare({ files: [file] })) {
        navigator.share({ files: [file] }).catch(function (e) { if (e && e.name !== 'AbortError') download(); });
      } else {
        download();
      }
    },
    // A message over the page; the next tap closes it and goes no further.
    overlay: function (title, message, review) {
      page.overlays.push({ title: title, message: message, review: review });
      if (testMode) return;
      var box = document.createElement('div');
      box.className = 'overlay';
      var card = document.createElement('div');
      var h = document.createElement('h2');
      h.textContent = title;
      var p = document.createElement('p');
      p.textContent = message;
      card.appendChild(h);
      card.appendChild(p);
      box.appendChild(card);
      box.addEventListener('pointerdown', function (e) {
        e.preventDefault();
        e.stopPropagation();
        box.remove();
      });
      document.body.appendChild(box);
    },
    filesChanged: function () { sync(); },
    studio: loader.studio,
    held: loader.held,
  };

  // ---- input ----
  var touchIds = {};  // pointerId -> touch id; the first pointer is touch 0
  function touchIdFor(pointerId) {
    var used = {};
    Object.keys(touchIds).forEach(function (k) { used[touchIds[k]] = true; });
    var id = 0;
    while (used[id]) ++id;
    touchIds[pointerId] = id;
    return id;
  }
  function point(e) {
    var rect = canvas.getBoundingClientRect();
    return [(e.clientX - rect.left) * canvas.width / rect.width, (e.clientY - rect.top) * canvas.height / rect.height];
  }
  function send(phase, e) {
    if (!started || ended) return;
    var id = touchIds[e.pointerId];
    if (phase === 0) {
      if (id !== undefined) return;
      id = touchIdFor(e.pointerId);
      try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
    } else if (id === undefined) {
      return;  // a pointer that went down elsewhere (an overlay)
    }
    var p = point(e);
    Module._velmora_touch(phase, id, p[0], p[1]);
    if (phase >= 2) delete touchIds[e.pointerId];
    e.preventDefault();
  }
  canvas.addEventListener('pointerdown', function (e) { if (e.button === 0 || e.pointerType !== 'mouse') send(0, e); });
  canvas.addEventListener('pointermove', function (e) { send(1, e); });
  canvas.addEventListener('pointerup', function (e) { send(2, e); });
  canvas.addEventListener('pointercancel', function (e) { send(3, e); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  var KEY_BACK = 6;
  window.addEventListener('keydown', function (e) {
    if (e.key === 'Escape' && started && !ended) { Module._velmora_key(KEY_BACK); e.preventDefault(); }
  });
  // The back gesture: one history entry of our own to catch it with.
  if (!testMode && window.history && history.pushState) {
    history.pushState({ velmora: 1 }, '');
    window.addEventListener('popstate', function () {
      if (started && !ended) Module._velmora_key(KEY_BACK);
      if (!ended) history.pushState({ velmora: 1 }, '');
    });
  }
  document.addEventListener('visibilitychange', function () {
    if (started) Module._velmora_visibility(document.hidden ? 0 : 1);
  });
  // A lost context: the game waits (no animation frames) until the browser
  // gives it back, then starts over on the new one.
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();  // asks the browser for a restore
    contextLost = true;
    if (started) Module._velmora_context_lost();
  });
  canvas.addEventListener('webglcontextrestored', function () {
    contextLost = false;
    if (!started) return;
    Module._velmora_context_restored();
    if (document.hidden) Module._velmora_visibility(0);  // the new game starts away, as the page is
    if (!testMode && !ended) nextFrame();
  });

  // ---- frames ----
  var firstFrameAt = 0, frameQueued = false;
  function nextFrame() {
    if (!frameQueued) { frameQueued = true; requestAnimationFrame(frame); }
  }
  function frame(now) {
    frameQueued = false;
    if (ended) return;
    if (contextLost) return;  // the restore starts the frames again
    if (!Module._velmora_frame(now)) { ended = true; loading.textContent = 'Thanks for playing.'; loading.style.display = 'flex'; return; }
    if (!firstFrameAt) { firstFrameAt = performance.now(); page.firstFrameMs = firstFrameAt; }
    nextFrame();
  }

  // ---- the test driver's handle ----
  window.velmora = {
    page: page,
    step: function (n) { var ok = Module._velmora_step(n); if (!ok) ended = true; return ok; },
    dump: function () {
      var ptr = Module._velmora_dump();
      var text = UTF8ToString(ptr);
      Module._free(ptr);
      return text;
    },
    // A design point to page (CSS) coordinates.
    toPage: function (x, y) {
      var rect = canvas.getBoundingClientRect();
      return [rect.left + Module._velmora_to_view(x, y, 0) * rect.width / canvas.width,
              rect.top + Module._velmora_to_view(x, y, 1) * rect.height / canvas.height];
    },
    background: function () { Module._velmora_visibility(0); },
    foreground: function () { Module._velmora_visibility(1); },
    key: function (code) { Module._velmora_key(code); },
    setDate: function (d) { Module.ccall('velmora_set_date', null, ['string'], [d]); },
    saved: function () {
      return new Promise(function (resolve) { if (!syncing) resolve(); else syncWaiters.push(resolve); });
    },
    ready: false,
  };

  window.Module = {
    canvas: canvas,
    page: page,
    print: function (t) { console.log(t); },
    printErr: function (t) { console.error(t); },
    setStatus: loader.setStatus,
    preRun: [function () {
      FS.mkdir(SAVE);
      FS.mount(IDBFS, {}, SAVE);
      Module.addRunDependency('saved-files');
      FS.syncfs(true, function (err) {
        if (err) console.error('cannot read the saved files: ' + err);
        Module.removeRunDependency('saved-files');
      });
    }],
    velmoraReady: function () {
      fit();
      Module.ccall('velmora_start', null, ['number', 'number', 'number', 'string'],
                   [canvas.width, canvas.height, testMode ? 1 : 0, params.get('date') || '']);
      started = true;
      if (contextLost) Module._velmora_context_lost();  // lost while loading: the restore starts the game over
      loading.style.display = 'none';
      loader.gameStarted();
      window.velmora.ready = true;
      if (!testMode) nextFrame();
    },
  };
  loader.attach(window.Module);
})();
