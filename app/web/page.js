// The page side of the web front end, run before the game's module starts:
// where it draws, what the address asks for, messages on the page, the
// IndexedDB-backed save folder and the page's lifecycle.
var Module = typeof Module !== 'undefined' ? Module : {};

Module.canvas = document.getElementById('canvas');

// The address's ?autoplay=careful&seed=N&levels=K (and timing=1 for the
// benchmarks) as key=value arguments.
Module.arguments = (function () {
  var wanted = ['autoplay', 'seed', 'levels', 'timing'];
  var query = new URLSearchParams(window.location.search);
  return wanted.filter(function (k) { return query.has(k); }).map(function (k) {
    return k + '=' + (query.get(k) || '');
  });
})();

// Report lines (JSON) go to the console as they are; the game's log lines too.
Module.print = function (text) { console.log(text); };
Module.printErr = function (text) { console.warn(text); };

var hexmarchPage = {
  shown: null,
  // An error replaces whatever shows; a warning never hides an error.
  show: function (kind, text) {
    var box = document.getElementById('message');
    if (!box || (hexmarchPage.shown === 'error' && kind !== 'error')) return;
    hexmarchPage.shown = kind;
    box.className = kind;
    box.textContent = text;
    box.style.display = 'block';
    (kind === 'error' ? console.error : console.warn)('hexmarch: ' + text);
  },
};

// A file the page could not fetch (the packed content, the .wasm) ends the
// start-up; say which one on the page rather than leave a blank canvas.
window.addEventListener('error', function (event) {
  var message = event && event.message ? event.message : String(event);
  hexmarchPage.show('error', 'The game could not start: ' + message.replace(/^Uncaught (Error: )?/, ''));
});
Module.onAbort = function (what) {
  hexmarchPage.show('error', 'The game stopped: ' + what);
};

// The save folder: MEMFS in the page, copied to IndexedDB after every change.
var hexmarchStorage = {
  persistent: false,
  inFlight: false,
  again: false,
  waiting: [],
  warned: false,

  // Loads what earlier visits stored, then calls done(ok). Without IndexedDB
  // (private browsing, blocked storage) the folder stays in memory: ok = false.
  open: function (folder, done) {
    var settled = false;
    var finish = function (ok, why) {
      if (settled) return;
      settled = true;
      if (!ok) {
        try { FS.unmount(folder); } catch (e) {}
        hexmarchPage.show('warning', 'Progress cannot be saved in this browser (' + why +
          '); the game plays on, but a reload starts it again.');
      }
      hexmarchStorage.persistent = ok;
      done(ok);
    };
    try { FS.mkdir(folder); } catch (e) {}
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, folder);
      FS.syncfs(true, function (error) { finish(!error, error ? String(error.message || error) : ''); });
    } catch (e) {
      finish(false, String(e && e.message ? e.message : e));
    }
    // Some browsers never answer a storage request they refuse.
    setTimeout(function () { finish(false, 'the stored files did not load in time'); }, 5000);
  },

  // Copies the folder to IndexedDB; calls made while a copy runs make one more.
  flush: function () {
    if (!hexmarchStorage.persistent) return;
    if (hexmarchStorage.inFlight) { hexmarchStorage.again = true; return; }
    hexmarchStorage.inFlight = true;
    FS.syncfs(false, function (error) {
      hexmarchStorage.inFlight = false;
      if (error && !hexmarchStorage.warned) {
        hexmarchStorage.warned = true;
        hexmarchPage.show('warning', 'Progress could not be stored: ' + String(error.message || error));
      }
      if (hexmarchStorage.again) {
        hexmarchStorage.again = false;
        hexmarchStorage.flush();
        return;
      }
      var waiting = hexmarchStorage.waiting;
      hexmarchStorage.waiting = [];
      waiting.forEach(function (resolve) { resolve(); });
    });
  },

  // Resolves once every change made so far is in IndexedDB.
  settled: function () {
    if (!hexmarchStorage.inFlight) return Promise.resolve();
    return new Promise(function (resolve) { hexmarchStorage.waiting.push(resolve); });
  },
};
window.hexmarch = { storageSettled: hexmarchStorage.settled };
