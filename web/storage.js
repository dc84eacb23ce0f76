// The writable folder's keeping between visits: the game writes into /save
// in memory, and this script keeps what is there in IndexedDB (the database
// "/save", store "FILE_DATA": each file or folder under its full path with
// its time and mode, and a file with its bytes, as earlier builds kept them).
// It reads them back before the game starts and stores every change in one
// transaction, so a failed store (no room, an error, no answer in time)
// changes nothing kept and the next change tries again. With no IndexedDB,
// or one that will not open, the game plays from memory and the player is
// told once. Once the browser's storage is known to be too full for a
// write (the browser's estimate, or a store that failed for room), the
// write fails as on a full disk, so the game itself says the picture was
// not saved; what failed for room is tried again now and then.
(function () {
  'use strict';
  var DB_NAME = '/save', DB_VERSION = 21, STORE = 'FILE_DATA';
  var STORE_TIMEOUT_MS = 15000;
  var ENOSPC = 51;

  var db = null;
  var kept = {};  // path -> time (ms) of what IndexedDB holds
  var state = 'opening';  // then 'kept' or 'memory'
  var storing = false, again = false, waiters = [];
  var failing = false;  // the last store failed: said once until one works
  var room = Infinity;  // bytes the origin's storage can still take, as the browser says
  var short = Infinity;  // less than this fits: a store of this many bytes failed for room
  var RETRY_MS = 20000;  // a store that failed for room is tried again (space may be freed)
  var writtenSince = 0;  // bytes written into the folder since the last store
  var report = { notices: [], stores: 0, failures: 0, refused: 0 };
  var notify = function () {};
  var root = '/save';

  function say(text) { report.notices.push(text); notify(text); }

  function estimate() {
    if (!navigator.storage || !navigator.storage.estimate) return Promise.resolve(room);
    return navigator.storage.estimate().then(function (e) {
      if (e && e.quota > 0) room = Math.max(0, e.quota - (e.usage || 0));
      return room;
    }, function () { return room; });
  }

  function open(then) {
    var idb;
    try { idb = window.indexedDB; } catch (e) { idb = null; }
    if (!idb) { then('this browser has no IndexedDB'); return; }
    var req;
    try { req = idb.open(DB_NAME, DB_VERSION); } catch (e) { then(String(e && e.message || e)); return; }
    var answered = false;
    function answer(err, value) { if (!answered) { answered = true; then(err, value); } }
    req.onupgradeneeded = function () {
      var d = req.result, store;
      store = d.objectStoreNames.contains(STORE) ? req.transaction.objectStore(STORE) : d.createObjectStore(STORE);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onsuccess = function () { answer(null, req.result); };
    req.onerror = function (e) { if (e && e.preventDefault) e.preventDefault(); answer(String(req.error && req.error.name || 'error')); };
    req.onblocked = function () { answer('blocked by another tab'); };
    setTimeout(function () { answer('no answer'); }, STORE_TIMEOUT_MS);
  }

  // Every entry kept, into the folder in memory.
  function readAll(then) {
    var entries = [];
    var t;
    try { t = db.transaction([STORE], 'readonly'); } catch (e) { then(String(e && e.message || e)); return; }
    var cursorReq = t.objectStore(STORE).openCursor();
    cursorReq.onsuccess = function () {
      var c = cursorReq.result;
      if (!c) return;
      entries.push([String(c.key), c.value]);
      c.continue();
    };
    t.oncomplete = function () {
      entries.sort(function (a, b) { return a[0] < b[0] ? -1 : 1; });  // folders before their files
      entries.forEach(function (e) {
        var path = e[0], v = e[1];
        if (!v || path.indexOf(root + '/') !== 0) return;
        try {
          if (FS.isDir(v.mode)) FS.mkdirTree(path);
          else FS.writeFile(path, v.contents, { canOwn: true });
          FS.chmod(path, v.mode);
          var ms = v.timestamp instanceof Date ? v.timestamp.getTime() : Number(v.timestamp) || 0;
          FS.utime(path, ms, ms);
          kept[path] = ms;
        } catch (err) {
          console.error('a kept file could not be read back: ' + path);
        }
      });
      then(null);
    };
    t.onerror = t.onabort = function (e) { if (e && e.preventDefault) e.preventDefault(); then(String(t.error && t.error.name || 'error')); };
  }

  // What the folder holds now: path -> { time, mode, dir }. Temporaries of
  // atomic writes (dot names) are never kept.
  function local() {
    var out = {}, stack = [root];
    while (stack.length) {
      var dir = stack.pop();
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..' || name[0] === '.') return;
        var path = dir + '/' + name, st = FS.stat(path);
        out[path] = { time: st.mtime.getTime(), mode: st.mode, dir: FS.isDir(st.mode) };
        if (FS.isDir(st.mode)) stack.push(path);
      });
    }
    return out;
  }

  function finishStore(ok, why, bytes) {
    storing = false;
    if (ok) {
      failing = false;
      writtenSince = 0;
      short = Infinity;
    } else {
      if (/Quota/i.test(why)) {
        short = Math.min(short, bytes);
        setTimeout(store, RETRY_MS);
      }
      report.failures++;
      console.error('the saved files could not be kept: ' + why);
      if (!failing) {
        failing = true;
        say(/Quota/i.test(why)
          ? 'Your picture could not be kept: this browser has no room left for the game. Free some space and save again.'
          : 'Your picture could not be kept in this browser (' + why + '). Save again later.');
      }
    }
    estimate();
    if (again) { again = false; store(); return; }
    var w = waiters; waiters = [];
    w.forEach(function (f) { f(); });
  }

  // Stores what changed since the last store, all or nothing.
  function store() {
    if (state !== 'kept') return;
    if (storing) { again = true; return; }
    var now = local(), put = [], del = [];
    Object.keys(now).forEach(function (p) { if (kept[p] !== now[p].time) put.push(p); });
    Object.keys(kept).forEach(function (p) { if (!now[p]) del.push(p); });
    if (!put.length && !del.length) { finishStore(true); return; }
    storing = true;
    report.stores++;
    var done = false, t, bytes = 0;
    function end(ok, why) {
      if (done) return;
      done = true;
      if (ok) {
        put.forEach(function (p) { kept[p] = now[p].time; });
        del.forEach(function (p) { delete kept[p]; });
      } else if (why === 'no answer') {
        put.forEach(function (p) { delete kept[p]; });  // unknown: stored again next time
      }
      finishStore(ok, why, bytes);
    }
    try {
      t = db.transaction([STORE], 'readwrite');
      var s = t.objectStore(STORE);
      put.sort().forEach(function (p) {
        var e = now[p];
        var v = { timestamp: new Date(e.time), mode: e.mode };
        if (!e.dir) { v.contents = FS.readFile(p); bytes += v.contents.length; }
        s.put(v, p);
      });
      del.sort().reverse().forEach(function (p) { s.delete(p); });
    } catch (e) {
      if (t) { try { t.abort(); } catch (e2) {} }  // none of it, not the part before the failure
      end(false, String(e && e.name || e));
      return;
    }
    t.oncomplete = function () { end(true); };
    t.onerror = function (e) { if (e && e.preventDefault) e.preventDefault(); };  // the abort follows
    t.onabort = function () { end(false, String(t.error && t.error.name || 'aborted')); };
    setTimeout(function () { end(false, 'no answer'); }, STORE_TIMEOUT_MS);
  }

  // A write into the folder bigger than the room left fails as on a full
  // disk (the game then says it could not save).
  function guardWrites() {
    var write = FS.write;
    FS.write = function (stream, buffer, offset, length) {
      if (stream && stream.path && stream.path.indexOf(root + '/') === 0) {
        if (state === 'kept' && writtenSince + length > Math.min(room, short)) {
          report.refused++;
          throw new FS.ErrnoError(ENOSPC);
        }
        writtenSince += length;
      }
      return write.apply(this, arguments);
    };
  }

  window.velmoraStorage = {
    report: report,
    state: function () { return state; },
    // Before the game starts: the folder made, what was kept read into it.
    load: function (folder, onNotice, then) {
      root = folder;
      notify = onNotice;
      FS.mkdir(root);
      guardWrites();
      estimate();
      function inMemory(why) {
        state = 'memory';
        console.error('the saved files cannot be kept: ' + why);
        say('This browser cannot keep your pictures and settings: they last only until the page is closed.');
        then();
      }
      open(function (err, d) {
        if (err) { inMemory(err); return; }
        db = d;
        readAll(function (err2) {
          if (err2) { inMemory(err2); return; }
          state = 'kept';
          then();
        });
      });
    },
    store: store,
    // The room left, asked of the browser again (it is asked after each
    // store), and what waits stored again now.
    estimate: function () { return estimate().then(function () { store(); }); },
    // Resolves once every change so far has been stored (or has failed).
    settled: function () {
      return new Promise(function (resolve) { if (!storing) resolve(); else waiters.push(resolve); });
    },
  };
})();
