// Runs in the page before the game starts: the page's parameters, the log on the console, the device
// language, the save folder persisted in IndexedDB, and the automation entry point.

Module.pageParameter = function (name) {
  return new URLSearchParams(window.location.search).get(name) || '';
};

Module.print = function (text) { console.log(text); };
Module.printErr = function (text) { (text.startsWith('[E]') ? console.error : console.log)(text); };

// Every change under the save folder is copied to IndexedDB within a quarter of a second, and at once
// when the page is hidden or left. Copies never overlap; a change during one starts another.
var savePersistence = { dirty: false, running: false };

function persistSaves() {
  if (!savePersistence.dirty || savePersistence.running) return;
  savePersistence.dirty = false;
  savePersistence.running = true;
  FS.syncfs(false, function (error) {
    savePersistence.running = false;
    if (error) {
      savePersistence.dirty = true;
      console.error('[E] the saves could not be written to IndexedDB: ' + error);
      return;
    }
    persistSaves();
  });
}

function markSavesChanged(path) {
  if (typeof path === 'string' && path.startsWith('/save/')) savePersistence.dirty = true;
}

// Writes, removals and renames under the save folder mark it changed.
function watchSaveFolder() {
  var write = MEMFS.stream_ops.write;
  MEMFS.stream_ops.write = function (stream) {
    markSavesChanged(FS.getPath(stream.node));
    return write.apply(this, arguments);
  };
  var unlink = FS.unlink;
  FS.unlink = function (path) {
    markSavesChanged(FS.lookupPath(path).path);
    return unlink.apply(this, arguments);
  };
  var rename = FS.rename;
  FS.rename = function (from, to) {
    markSavesChanged(FS.lookupPath(from).path);
    markSavesChanged(FS.lookupPath(to, { parent: true }).path);
    return rename.apply(this, arguments);
  };
}

Module.preRun = (Module.preRun || []).concat(function () {
  ENV.LANG = (navigator.language || 'en').replace('-', '_') + '.UTF-8';
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  watchSaveFolder();
  addRunDependency('saves');
  FS.syncfs(true, function (error) {
    if (error) console.error('[E] the saves could not be read from IndexedDB: ' + error);
    removeRunDependency('saves');
  });
  setInterval(persistSaves, 250);
  window.addEventListener('pagehide', persistSaves);
  // Registered on the window, so it runs after the game's own handler on the document has paused it.
  window.addEventListener('visibilitychange', function () { if (document.hidden) persistSaves(); });
});

Module.gameStarted = function () {
  if (Module.onGameStarted) Module.onGameStarted();
};

Module.gameFailed = function () {
  if (Module.onGameFailed) Module.onGameFailed();
};

Module.firstFrameDrawn = function () {
  window.crowdquizFirstFrameMs = performance.now();
  if (Module.onFirstFrame) Module.onFirstFrame();
};

// The automation protocol of --drive: one command (JSON text or object) in, its answer out.
window.crowdquizDrive = function (command) {
  var text = typeof command === 'string' ? command : JSON.stringify(command);
  return JSON.parse(ccall('crowdquiz_drive', 'string', ['string'], [text]));
};

// True while a change of the saves has not reached IndexedDB yet.
window.crowdquizSavesPending = function () {
  return savePersistence.dirty || savePersistence.running;
};
