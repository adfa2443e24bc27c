// The save folder lives in IndexedDB: read back before main starts, written back after every file
// the game writes, so a reload or a closed tab keeps gold, roles and best scores.
(function () {
  var syncing = false;
  var scheduled = false;
  var again = false;
  var failures = 0;
  var idle = [];

  // Writes of one moment go together, once the game's own call has returned: a file written
  // aside and renamed into place is gone under its first name by then.
  function persist() {
    if (syncing) {
      again = true;
      return;
    }
    if (scheduled) return;
    scheduled = true;
    setTimeout(store, 0);
  }

  function store() {
    scheduled = false;
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) {
        console.warn("pellomar: the save was not stored", error);
        // A file that went away while it was being stored: the next pass sees the folder as it is.
        if (++failures < 3) again = true;
      } else {
        failures = 0;
      }
      if (again) {
        again = false;
        persist();
        return;
      }
      var waiting = idle;
      idle = [];
      waiting.forEach(function (resolve) { resolve(); });
    });
  }

  // Shared pictures and texts leave the page as downloads; the in-memory copy goes with it.
  // False when there was nothing to download.
  Module.pmDownload = function (path) {
    var bytes;
    try {
      bytes = FS.readFile(path);
      FS.unlink(path);
    } catch (e) {
      console.warn("pellomar: the share could not be downloaded", e);
      return false;
    }
    var name = path.slice(path.lastIndexOf("/") + 1);
    var type = /\.png$/.test(name) ? "image/png" : "text/plain";
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], {type: type}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    return true;
  };

  function inData(path) {
    return typeof path === "string" && path.indexOf("/data/") === 0;
  }

  function watchWrites() {
    var close = FS.close;
    FS.close = function (stream) {
      var wrote = inData(stream.path) && (stream.flags & 3) !== 0;
      var result = close.apply(this, arguments);
      if (wrote) persist();
      return result;
    };
    ["unlink", "rmdir", "mkdir"].forEach(function (name) {
      var original = FS[name];
      FS[name] = function (path) {
        var result = original.apply(this, arguments);
        if (inData(path)) persist();
        return result;
      };
    });
    var rename = FS.rename;
    FS.rename = function (from, to) {
      var result = rename.apply(this, arguments);
      if (inData(to)) persist();
      return result;
    };
  }

  // Earlier pages kept every share in the stored folder; they were downloaded long ago.
  function forgetOldShares() {
    var dir = "/data/shared";
    try {
      FS.readdir(dir).forEach(function (name) {
        if (name !== "." && name !== "..") FS.unlink(dir + "/" + name);
      });
      FS.rmdir(dir);
    } catch (e) {
      return;
    }
    persist();
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir("/data");
    FS.mount(IDBFS, {}, "/data");
    addRunDependency("pellomar-storage");
    FS.syncfs(true, function (error) {
      if (error) console.warn("pellomar: the stored save could not be read", error);
      forgetOldShares();
      watchWrites();
      removeRunDependency("pellomar-storage");
    });
  });

  // Resolves once every write so far is in IndexedDB.
  Module.storageIdle = function () {
    if (!syncing && !scheduled) return Promise.resolve();
    return new Promise(function (resolve) { idle.push(resolve); });
  };
})();
