// The game's data as it comes to the page: the progress card while the
// first package loads, and the studios' package (studio.data) fetched once
// the game runs, with its card (progress while a touch holds the game for
// it, the failure and Retry).
(function () {
  'use strict';
  var bar = document.getElementById('bar');
  var studioCard = document.getElementById('studio');
  var studioText = document.getElementById('studio-text');
  var studioBar = document.getElementById('studio-bar');
  var studioRetry = document.getElementById('studio-retry');
  var studio = { state: 'waiting', received: 0, total: 0, error: null, failures: 0, held: false, heldCount: 0,
                 inAt: 0 };
  var studioIndex = null;
  function mb(n) { return (n / 1e6).toFixed(1); }
  function showStudio() {
    var failed = studio.state === 'failed';
    var visible = studio.held || failed;
    studioCard.style.display = visible ? 'flex' : 'none';
    studioCard.className = studio.held ? 'held' : '';
    if (!visible) return;
    studioText.textContent = failed
      ? 'The studio pictures could not be loaded (' + studio.error + ').'
      : 'Loading the studio: ' + mb(studio.received) + ' / ' + mb(studio.total) + ' MB';
    studioBar.parentNode.style.display = failed ? 'none' : 'block';
    studioBar.style.width = (studio.total ? 100 * studio.received / studio.total : 0).toFixed(1) + '%';
    studioRetry.style.display = failed ? 'inline-block' : 'none';
  }
  // The index comes in the first package: the game knows from the start
  // which names are still coming and where to hold for them.
  function expectStudio() {
    try {
      studioIndex = JSON.parse(FS.readFile('/data/studio.json', { encoding: 'utf8' }));
    } catch (e) {
      studioIndex = null;
    }
    if (!studioIndex) { studio.state = 'in'; return; }  // one package holds everything
    studio.total = studioIndex.bytes;
    Module.ccall('velmora_data_expected', null, ['string', 'string'],
                 [studioIndex.names.join('\n'), studioIndex.gateways.join('\n')]);
  }
  function studioFailed(why) {
    studio.state = 'failed';
    studio.error = why;
    studio.failures++;
    console.error('the studio pictures could not be loaded: ' + why);
    showStudio();
  }
  function fetchStudio() {
    if (!studioIndex || studio.state === 'in' || studio.state === 'loading') return;
    studio.state = 'loading';
    studio.received = 0;
    showStudio();
    fetch('studio.data').then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status + ' for studio.data');
      var reader = response.body.getReader();
      var data = new Uint8Array(studio.total), at = 0;
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) return;
          if (at + r.value.length > data.length) throw new Error('studio.data is larger than its index says');
          data.set(r.value, at);
          at += r.value.length;
          studio.received = at;
          showStudio();
          return pump();
        });
      }
      return pump().then(function () {
        if (at !== data.length) throw new Error('studio.data ended at ' + at + ' of ' + data.length + ' bytes');
        // All at once between two frames: no file is seen half there.
        studioIndex.files.forEach(function (f) {
          var full = '/data/' + f.path;
          FS.mkdirTree(full.replace(/\/[^\/]*$/, ''));
          FS.writeFile(full, data.subarray(f.start, f.end));
        });
        studio.state = 'in';
        studio.inAt = performance.now();
        Module._velmora_data_arrived();
        showStudio();
      });
    }).catch(function (e) {
      studioFailed(e && e.message ? e.message : String(e));
    });
  }
  // A tap or a click (a second call while fetching does nothing).
  studioRetry.addEventListener('pointerup', function (e) { e.stopPropagation(); fetchStudio(); });
  studioRetry.addEventListener('click', function (e) { e.stopPropagation(); fetchStudio(); });

  window.velmoraLoader = {
    studio: studio,
    // The game holds for the studios' data (or no longer).
    held: function (held) {
      studio.held = held;
      if (held) studio.heldCount++;
      showStudio();
    },
    // The runtime's word on the first package's progress.
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) bar.style.width = (100 * m[1] / m[2]).toFixed(1) + '%';
    },
    // The game runs: the studios' data is asked for.
    gameStarted: function () {
      expectStudio();
      fetchStudio();
    },
  };
})();
