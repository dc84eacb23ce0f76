// The game's files as they come to the page, in the order the game needs
// them: first what the first screens need (the game's script and
// WebAssembly, the data index and the first package), then the studios'
// packages one after another, fetched from the moment the first stage is
// in. The build's page names every file (content-named) with its size in
// its #velmora-build block. Every download shows its progress, gives up on
// a stall (no bytes for a while) or a failure with a clear message and a
// Retry that goes on from the bytes already in where the server takes byte
// ranges. A touch that could lead to a studio before its package is in
// holds the game (web/DataArrival.h) with the studio card until it is.
// Once everything is in, the service worker (sw.js) is registered to keep
// the build for the next visit and for play with no network; a newer
// build served later is offered with a Reload, never mixed with this one.
(function () {
  'use strict';
  var build = JSON.parse(document.getElementById('velmora-build').textContent);
  var params = new URLSearchParams(location.search);
  var STALL_MS = Number(params.get('stall')) || 15000;
  var loading = document.getElementById('loading');
  var bar = document.getElementById('bar');
  var studioCard = document.getElementById('studio');
  var studioText = document.getElementById('studio-text');
  var studioBar = document.getElementById('studio-bar');
  var studioRetry = document.getElementById('studio-retry');
  function mb(n) { return (n / 1e6).toFixed(1); }

  // ---- one file: progress, stall timeout, resume ----
  function Download(file) {
    this.url = file.url;
    this.total = file.bytes;
    this.at = 0;
    this.data = null;
    this.state = 'waiting';
    this.error = null;
    this.requests = 0;
  }
  Download.prototype.start = function (onProgress) {
    var self = this;
    if (self.state === 'in' || self.state === 'loading') return self.promise;
    self.state = 'loading';
    self.error = null;
    self.requests++;
    var ctrl = window.AbortController ? new AbortController() : null, stalled = false, timer = 0;
    function arm() {
      clearTimeout(timer);
      timer = setTimeout(function () { stalled = true; if (ctrl) ctrl.abort(); }, STALL_MS);
    }
    arm();
    var headers = self.at > 0 ? { Range: 'bytes=' + self.at + '-' } : {};
    self.promise = fetch(self.url, { headers: headers, signal: ctrl ? ctrl.signal : undefined }).then(function (r) {
      if (r.status === 206) {
        var m = /^bytes (\d+)-/.exec(r.headers.get('Content-Range') || '');
        if (!m || Number(m[1]) !== self.at) throw new Error('the server sent the wrong part');
      } else if (r.ok) {
        self.at = 0;  // no ranges here: the whole file again
      } else {
        throw new Error('HTTP ' + r.status);
      }
      if (!self.data) self.data = new Uint8Array(self.total);
      var reader = r.body.getReader();
      function pump() {
        return reader.read().then(function (x) {
          if (x.done) return;
          arm();
          if (self.at + x.value.length > self.total) throw new Error('larger than the build says');
          self.data.set(x.value, self.at);
          self.at += x.value.length;
          onProgress();
          return pump();
        });
      }
      return pump();
    }).then(function () {
      clearTimeout(timer);
      if (self.at !== self.total) throw new Error('ended at ' + self.at + ' of ' + self.total + ' bytes');
      self.state = 'in';
      onProgress();
      return self.data;
    }).catch(function (e) {
      clearTimeout(timer);
      self.state = 'failed';
      self.error = stalled ? 'nothing came for ' + Math.round(STALL_MS / 1000) + ' s'
        : e instanceof TypeError ? 'the connection failed' : (e && e.message) || String(e);
      onProgress();
      throw new Error(self.url + ': ' + self.error);
    });
    return self.promise;
  };
  function sum(list, key) { return list.reduce(function (a, d) { return a + d[key]; }, 0); }

  // ---- the first stage: script, WebAssembly, data index, first package ----
  var first = { js: new Download(build.js), wasm: new Download(build.wasm), index: new Download(build.index),
                data: new Download(build.packages[0]) };
  var firstList = [first.js, first.wasm, first.index, first.data];
  var firstFailures = 0, index = null, Module = null;
  var loadText = document.createElement('p'), loadRetry = document.createElement('button');
  loadText.id = 'load-text';
  loadRetry.id = 'load-retry';
  loadRetry.textContent = 'Retry';
  loadText.style.cssText = 'margin: 0 24px; font: 17px sans-serif; text-align: center; max-width: 80vw;';
  loadRetry.style.cssText = 'display: none; font: 600 17px sans-serif; padding: 8px 22px; border: 0; ' +
                            'border-radius: 8px; background: #d9508f; color: #fff;';
  loading.appendChild(loadText);
  loading.appendChild(loadRetry);
  function showFirst() {
    var failed = firstList.filter(function (d) { return d.state === 'failed'; });
    bar.style.width = (100 * sum(firstList, 'at') / sum(firstList, 'total')).toFixed(1) + '%';
    loadText.textContent = failed.length
      ? 'Velmora could not be loaded: ' + failed.map(function (d) { return d.url + ' (' + d.error + ')'; }).join(', ') + '.'
      : '';
    loadRetry.style.display = failed.length ? 'inline-block' : 'none';
  }
  function fetchFirst() {
    firstList.forEach(function (d) {
      if (d.state === 'in' || d.state === 'loading') return;
      d.start(showFirst).catch(function (e) { firstFailures++; console.error('Velmora could not be loaded: ' + e.message); });
    });
    showFirst();
  }
  loadRetry.addEventListener('click', function (e) { e.stopPropagation(); fetchFirst(); });

  // Downloads may fail and start again: waits look at the state.
  function whenIn(d) {
    return new Promise(function (resolve) {
      (function wait() { if (d.state === 'in') resolve(d.data); else setTimeout(wait, 30); })();
    });
  }
  var firstIn = Promise.all(firstList.map(whenIn));
  function unpack(pkg, bytes) {
    // All at once between two frames: no file is seen half there.
    pkg.files.forEach(function (f) {
      var full = '/data/' + f.path;
      FS.mkdirTree(full.replace(/\/[^\/]*$/, ''));
      FS.writeFile(full, bytes.subarray(f.start, f.end));
    });
  }

  // ---- the later packages: the home and level screens', the studios' ----
  var studio = { state: 'waiting', received: 0, total: 0, error: null, failures: 0, held: false, heldCount: 0,
                 inAt: 0 };
  var later = build.packages.slice(1).map(function (p) { return new Download(p); });
  var laterIds = later.map(function () { return -1; });
  // The studios' share: every package after the home screens'.
  var studios = later.filter(function (d, k) { return build.packages[k + 1].name !== 'front'; });
  var gameRunning = false;
  studio.total = sum(studios, 'total');
  function label(d) {
    return build.packages[later.indexOf(d) + 1].name === 'front' ? 'the home screen' : 'the studio';
  }
  function showStudio() {
    studio.received = sum(studios, 'at');
    var failed = later.filter(function (d) { return d.state === 'failed'; })[0];
    var next = later.filter(function (d) { return d.state !== 'in'; })[0];
    studio.state = failed ? 'failed' : !next ? 'in'
      : later.some(function (d) { return d.state === 'loading'; }) ? 'loading' : 'waiting';
    studio.error = failed ? failed.error : null;
    var visible = studio.held || !!failed;
    studioCard.style.display = visible ? 'flex' : 'none';
    studioCard.className = studio.held ? 'held' : '';
    if (!visible) return;
    var front = next && label(next) === 'the home screen';
    var shown = front ? [next] : studios;
    studioText.textContent = failed
      ? 'The pictures of ' + label(failed) + ' could not be loaded (' + failed.url + ': ' + failed.error + ').'
      : 'Loading ' + label(next) + ': ' + mb(sum(shown, 'at')) + ' / ' + mb(sum(shown, 'total')) + ' MB';
    studioBar.parentNode.style.display = failed ? 'none' : 'block';
    studioBar.style.width = (100 * sum(shown, 'at') / Math.max(1, sum(shown, 'total'))).toFixed(1) + '%';
    studioRetry.style.display = failed ? 'inline-block' : 'none';
  }
  function arrived(k) {
    if (!gameRunning) return;  // written at the start
    unpack(index.packages[k + 1], later[k].data);
    Module._velmora_data_arrived(laterIds[k]);
  }
  // One package after another; a failure stops the chain until Retry.
  function fetchLater() {
    var next = later.filter(function (d) { return d.state !== 'in'; })[0];
    if (!next) {
      studio.inAt = performance.now();
      showStudio();
      keepForNextVisit();
      return;
    }
    if (next.state === 'loading') return;
    next.start(showStudio).then(function () {
      arrived(later.indexOf(next));
      fetchLater();
    }, function (e) {
      studio.failures++;
      console.error('the pictures of ' + label(next) + ' could not be loaded: ' + e.message);
      showStudio();
    });
    showStudio();
  }
  // A tap or a click (a second call while fetching does nothing).
  studioRetry.addEventListener('pointerup', function (e) { e.stopPropagation(); fetchLater(); });
  studioRetry.addEventListener('click', function (e) { e.stopPropagation(); fetchLater(); });

  // ---- the service worker: this build kept, a newer one offered ----
  var update = null;
  function offerUpdate(worker) {
    if (update) return;
    update = document.createElement('div');
    update.className = 'overlay';
    update.id = 'update';
    update.style.cssText = 'top: auto; bottom: 0; background: none; pointer-events: none;';
    var card = document.createElement('div'), button = document.createElement('button');
    card.style.pointerEvents = 'auto';
    card.textContent = 'A new version of Velmora is ready. ';
    button.textContent = 'Reload';
    button.style.cssText = loadRetry.style.cssText.replace('display: none; ', '');
    button.addEventListener('click', function () { worker.postMessage('take over'); });
    card.appendChild(button);
    update.appendChild(card);
    document.body.appendChild(update);
  }
  function keepForNextVisit() {
    if (!('serviceWorker' in navigator) || params.has('nosw')) return;
    var hadController = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', function () { if (hadController) location.reload(); });
    navigator.serviceWorker.register('sw.js').then(function (reg) {
      function watch(worker) {
        if (!worker) return;
        var check = function () { if (worker.state === 'installed' && navigator.serviceWorker.controller) offerUpdate(worker); };
        worker.addEventListener('statechange', check);
        check();
      }
      watch(reg.waiting);
      watch(reg.installing);  // found before this page asked
      reg.addEventListener('updatefound', function () { watch(reg.installing); });
    }).catch(function (e) { console.warn('this build cannot be kept for play offline: ' + e); });
  }

  window.velmoraLoader = {
    build: build,
    studio: studio,
    downloads: { js: first.js, wasm: first.wasm, index: first.index, first: first.data, later: later },
    firstFailures: function () { return firstFailures; },
    // The game holds for the studios' data (or no longer).
    held: function (held) {
      studio.held = held;
      if (held) studio.heldCount++;
      showStudio();
    },
    setStatus: function () {},  // the downloads show their own progress
    // The page's Module: the runtime's WebAssembly and first package come
    // from the downloads above; then the runtime's script is added.
    attach: function (module) {
      Module = module;
      module.instantiateWasm = function (imports, done) {
        whenIn(first.wasm).then(function (bytes) { return WebAssembly.instantiate(bytes, imports); })
          .then(function (r) { done(r.instance); })
          .catch(function (e) { console.error('the game could not start: ' + e); });
        return {};
      };
      module.preRun = (module.preRun || []).concat([function () {
        module.addRunDependency('first-package');
        firstIn.then(function (all) {
          index = JSON.parse(new TextDecoder().decode(all[2]));
          unpack(index.packages[0], all[3]);
          module.removeRunDependency('first-package');
        });
      }]);
      fetchFirst();
      whenIn(first.js).then(function () {
        // The script is in the browser's cache now: added, it runs at once.
        var script = document.createElement('script');
        script.src = build.js.url;
        document.body.appendChild(script);
      });
      firstIn.then(fetchLater);
    },
    // The game runs: the studios' packages in are written, the rest expected.
    gameStarted: function () {
      gameRunning = true;
      later.forEach(function (d, k) {
        var pkg = index.packages[k + 1];
        if (d.state === 'in') { unpack(pkg, d.data); return; }
        laterIds[k] = Module.ccall('velmora_data_expected', 'number', ['string', 'string'],
                                   [pkg.names.join('\n'), pkg.gateways.join('\n')]);
      });
      showStudio();
    },
  };
})();
