// The page around the game: the game's frame, drawn at its design size and
// shown as the largest upright 3:4 rectangle of the viewport (index.html's
// layout), with pointer events on it turned into touches, keys and the back
// gesture into the back key, page visibility into background and
// foreground; the fixed frame steps from the animation frame; sounds through
// Web Audio; message boxes, the promotional picture and the page's own
// notices over the game; the lost context and the game's end.
// The data's arrival is web/loader.js's, the saved files' keeping
// web/storage.js's.
// Opened with ?test the game steps only when the test driver says so.
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  var testMode = params.has('test');
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var loader = window.velmoraLoader;  // web/loader.js
  var storage = window.velmoraStorage;  // web/storage.js
  var SAVE = '/save';
  var started = false, ended = false, contextLost = false;
  // Message boxes and the promotional picture are shown to a player; a test
  // page records them only (as the desktop runner does), unless ?boxes.
  var showBoxes = !testMode || params.has('boxes');

  // ---- audio ----
  // The audio context is made on the first real user activation (a touch's
  // end, a click, a key: a touch's start is none), so a phone that enforces
  // the autoplay rule plays from the first tap. Music asked for before that
  // starts then; effects before that are not heard. Everything of a game
  // session that ended or was started over stops (generation).
  var audio = null, musicGain = null, buffers = {}, music = null, musicWanted = null, effects = {};
  var musicVolumeValue = 1, generation = 0, silenced = false, musicSerial = 0;
  function ctx() { return audio; }
  function activate() {
    if (silenced) return;
    if (!audio) {
      var AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      try { audio = new AC(); } catch (e) { console.error('no audio: ' + e); return; }
      musicGain = audio.createGain();
      musicGain.gain.value = musicVolumeValue;
      musicGain.connect(audio.destination);
      if (musicWanted) startMusic(musicWanted);
    }
    resumeAudio();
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
  function resumeAudio() { if (audio && audio.state === 'suspended' && !document.hidden && !paused) audio.resume(); }
  var paused = false;
  ['pointerup', 'touchend', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, activate, true);
  });
  function startMusic(wanted) {
    withBuffer(wanted.path, function (b) {
      if (musicWanted !== wanted || silenced) return;
      var src = audio.createBufferSource();
      src.buffer = b;
      src.loop = wanted.loop;
      src.connect(musicGain);
      src.start();
      music = src;
      src.serial = ++musicSerial;
    });
  }
  // Nothing of the session so far plays on: its music, its effects, and
  // sounds still being decoded for it.
  function silenceSession() {
    generation++;
    page.stopMusic();
    page.stopEffects();
  }

  var page = {
    playMusic: function (path, loop) {
      page.stopMusic();
      musicWanted = { path: path, loop: loop };
      if (audio) startMusic(musicWanted);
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
      var born = generation;
      withBuffer(path, function (b) {
        if (born !== generation || silenced) return;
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
    audioPause: function (p) {
      paused = p;
      if (!audio) return;
      if (p) audio.suspend(); else resumeAudio();
    },
    // What is playing, for the checks.
    sounds: function () {
      return { context: audio ? audio.state : 'none', music: music ? music.serial : 0, musicWanted: !!musicWanted,
               effects: Object.keys(effects).length, generation: generation };
    },

    // ---- host calls ----
    opened: [], shared: [], overlays: [], pictures: [], notices: [], touches: 0, backKeys: 0,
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
    // A message box over the game; the next tap or back key closes it and
    // goes no further.
    overlay: function (title, message, review) {
      page.overlays.push({ title: title, message: message, review: review });
      if (!showBoxes) return;
      var card = document.createElement('div');
      var h = document.createElement('h2');
      h.textContent = title;
      var p = document.createElement('p');
      p.textContent = message;
      card.appendChild(h);
      card.appendChild(p);
      openBox(card, 'message');
    },
    // The promotional picture, in the page over the game (never a tab of its
    // own); a tap or the back key closes it.
    showPicture: function (url) {
      page.pictures.push(url);
      if (!showBoxes) return;
      var card = document.createElement('div');
      var img = document.createElement('img');
      img.alt = 'More from us';
      img.onerror = function () { console.error('the picture at ' + url + ' could not be shown'); closeBox(box); };
      img.src = url;
      var hint = document.createElement('p');
      hint.textContent = 'Tap to close';
      card.appendChild(img);
      card.appendChild(hint);
      var box = openBox(card, 'picture');
    },
    filesChanged: function () { storage.store(); },
    studio: loader.studio,
    held: loader.held,
  };

  // ---- boxes over the game: message boxes and the promotional picture ----
  var boxes = [];
  function openBox(content, kind) {
    var box = document.createElement('div');
    box.className = 'overlay ' + kind;
    box.appendChild(content);
    box.addEventListener('pointerdown', function (e) { e.preventDefault(); e.stopPropagation(); });
    box.addEventListener('pointerup', function (e) { e.preventDefault(); e.stopPropagation(); closeBox(box); });
    document.body.appendChild(box);
    boxes.push(box);
    return box;
  }
  function closeBox(box) {
    var i = boxes.indexOf(box);
    if (i >= 0) boxes.splice(i, 1);
    box.remove();
  }
  // The back key goes to the topmost box first.
  function closeTopBox() {
    if (!boxes.length) return false;
    closeBox(boxes[boxes.length - 1]);
    return true;
  }

  // ---- the page's own words: notices and the lost picture ----
  var noticeBox = document.getElementById('notice');
  var noticeTimer = 0;
  function notice(text) {
    page.notices.push(text);
    noticeBox.textContent = text;
    noticeBox.style.display = 'block';
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { noticeBox.style.display = 'none'; }, 12000);
  }
  noticeBox.addEventListener('pointerdown', function (e) { e.preventDefault(); e.stopPropagation(); });
  noticeBox.addEventListener('pointerup', function (e) { e.stopPropagation(); noticeBox.style.display = 'none'; });
  var lostWord = document.getElementById('lost');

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
  // Page to frame pixels: the canvas shows the whole frame, so a point on
  // it maps by the one scale of the upright rectangle.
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
      return;  // a pointer that went down elsewhere (a box, the bands)
    }
    var p = point(e);
    page.touches++;
    Module._velmora_touch(phase, id, p[0], p[1]);
    if (phase >= 2) delete touchIds[e.pointerId];
    e.preventDefault();
  }
  canvas.addEventListener('pointerdown', function (e) { if (e.button === 0 || e.pointerType !== 'mouse') send(0, e); });
  canvas.addEventListener('pointermove', function (e) { send(1, e); });
  canvas.addEventListener('pointerup', function (e) { send(2, e); });
  canvas.addEventListener('pointercancel', function (e) { send(3, e); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // The back key: once per press, on its release (a held key's repeats are
  // no presses), and an open box takes it first.
  var KEY_BACK = 6;
  function back() {
    if (!started || ended) return;
    if (closeTopBox()) return;
    page.backKeys++;
    Module._velmora_key(KEY_BACK);
  }
  function isBackKey(e) { return e.key === 'Escape' || e.key === 'BrowserBack' || e.key === 'GoBack'; }
  var backDown = false;
  window.addEventListener('keydown', function (e) {
    if (!isBackKey(e)) return;
    e.preventDefault();
    if (!e.repeat) backDown = true;
  });
  window.addEventListener('keyup', function (e) {
    if (!isBackKey(e)) return;
    e.preventDefault();
    if (backDown) { backDown = false; back(); }
  });
  window.addEventListener('blur', function () { backDown = false; });
  // The back gesture: one history entry of our own to catch it with.
  var ownEntry = false;
  if (!testMode && window.history && history.pushState) {
    history.pushState({ velmora: 1 }, '');
    ownEntry = true;
    window.addEventListener('popstate', function () {
      ownEntry = false;
      if (ended) return;  // the game is over: the gesture leaves the page
      back();
      history.pushState({ velmora: 1 }, '');
      ownEntry = true;
    });
  }
  document.addEventListener('visibilitychange', function () {
    if (started) Module._velmora_visibility(document.hidden ? 0 : 1);
    if (!document.hidden) resumeAudio();
  });
  // A lost context: the game waits (no animation frames) until the browser
  // gives it back, then starts over on the new one, with a word on screen
  // meanwhile and nothing of the old session heard after.
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();  // asks the browser for a restore
    contextLost = true;
    lostWord.style.display = 'flex';
    if (started) Module._velmora_context_lost();
  });
  canvas.addEventListener('webglcontextrestored', function () {
    contextLost = false;
    lostWord.style.display = 'none';
    if (!started) return;
    silenceSession();
    while (closeTopBox()) {}
    Module._velmora_context_restored();
    if (document.hidden) Module._velmora_visibility(0);  // the new game starts away, as the page is
    if (!testMode && !ended) nextFrame();
  });

  // The game is over: silence, a last word, and the back gesture is the
  // browser's again (our entry goes, so the next one leaves the page).
  function gameEnded() {
    if (ended) return;
    ended = true;
    silenceSession();
    silenced = true;
    if (audio) audio.suspend().catch(function () {});
    while (closeTopBox()) {}
    loading.textContent = 'Thanks for playing.';
    var again = document.createElement('button');
    again.textContent = 'Play again';
    again.addEventListener('click', function () { location.reload(); });
    loading.appendChild(again);
    loading.style.display = 'flex';
    if (ownEntry) { ownEntry = false; history.back(); }
  }

  // ---- frames ----
  var firstFrameAt = 0, frameQueued = false;
  function nextFrame() {
    if (!frameQueued) { frameQueued = true; requestAnimationFrame(frame); }
  }
  function frame(now) {
    frameQueued = false;
    if (ended) return;
    if (contextLost) return;  // the restore starts the frames again
    if (!Module._velmora_frame(now)) { gameEnded(); return; }
    if (!firstFrameAt) { firstFrameAt = performance.now(); page.firstFrameMs = firstFrameAt; }
    nextFrame();
  }

  // ---- the test driver's handle ----
  window.velmora = {
    page: page,
    storage: storage.report,
    step: function (n) { var ok = Module._velmora_step(n); if (!ok) gameEnded(); return ok; },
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
    // The game's frame on the page (CSS pixels) and its drawing buffer.
    frame: function () {
      var r = canvas.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height,
               viewport: [window.innerWidth, window.innerHeight], dpr: window.devicePixelRatio || 1,
               buffer: [canvas.width, canvas.height] };
    },
    // The frame as drawn (the drawing buffer is kept between frames).
    picture: function () { return canvas.toDataURL('image/png'); },
    background: function () { Module._velmora_visibility(0); },
    foreground: function () { Module._velmora_visibility(1); },
    key: function (code) { Module._velmora_key(code); },
    setDate: function (d) { Module.ccall('velmora_set_date', null, ['string'], [d]); },
    saved: function () { return storage.settled(); },
    storageRoom: function () { return storage.estimate(); },
    boxes: function () { return boxes.length; },
    ended: function () { return ended; },
    ready: false,
  };

  window.Module = {
    canvas: canvas,
    page: page,
    print: function (t) { console.log(t); },
    printErr: function (t) { console.error(t); },
    setStatus: loader.setStatus,
    preRun: [function () {
      Module.addRunDependency('saved-files');
      storage.load(SAVE, notice, function () { Module.removeRunDependency('saved-files'); });
    }],
    velmoraReady: function () {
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
