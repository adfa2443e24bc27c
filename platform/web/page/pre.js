// The save folder lives in IndexedDB: read back before main starts, written back after every file
// the game writes, and at once when the page goes, so a reload or a closed tab keeps gold, roles
// and best scores.
(function () {
  var syncing = false;
  var scheduled = false;
  var again = false;
  var failures = 0;
  var idle = [];
  // Paths gone from the folder since the last full pass, for the pass made when the page goes.
  var removed = {};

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
    var gone = removed;
    removed = {};
    FS.syncfs(false, function (error) {
      if (error) {
        Object.keys(gone).forEach(function (path) { removed[path] = true; });
      }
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

  // A page that is going gets no more callbacks: everything in the folder is put in one
  // transaction now, on the connection the last pass opened, and committed at once.
  Module.storeNow = function () {
    var db = IDBFS.dbs["/data"];
    if (!db) return false;
    try {
      var transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
      var files = transaction.objectStore(IDBFS.DB_STORE_NAME);
      IDBFS.getLocalSet({mountpoint: "/data"}, function (error, local) {
        if (error) throw error;
        Object.keys(removed).forEach(function (path) {
          if (!local.entries[path]) files.delete(path);
        });
        Object.keys(local.entries).sort().forEach(function (path) {
          IDBFS.loadLocalEntry(path, function (error, entry) {
            if (error) throw error;
            files.put(entry, path);
          });
        });
      });
      if (transaction.commit) transaction.commit();
      return true;
    } catch (e) {
      console.warn("pellomar: the save could not be stored as the page went", e);
      return false;
    }
  };

  function download(name, type, bytes) {
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], {type: type}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }

  // Where the browser can share files (a phone), the share goes through its share sheet.
  function canShareFiles() {
    if (!navigator.canShare || !navigator.share) return false;
    try {
      return navigator.canShare({files: [new File(["x"], "x.png", {type: "image/png"})]});
    } catch (e) {
      return false;
    }
  }

  // Shared pictures and texts leave the page through the share sheet (2) or as downloads (1); the
  // in-memory copy goes with them. 0 when there was nothing to share.
  Module.pmShare = function (path, text) {
    var bytes;
    try {
      bytes = FS.readFile(path);
      FS.unlink(path);
    } catch (e) {
      console.warn("pellomar: the share could not be handed on", e);
      return 0;
    }
    var name = path.slice(path.lastIndexOf("/") + 1);
    var picture = /\.png$/.test(name);
    var type = picture ? "image/png" : "text/plain";
    if (!canShareFiles()) {
      download(name, type, bytes);
      return 1;
    }
    var data = picture
      ? {files: [new File([bytes], name, {type: type})], title: "Pellomar", text: text}
      : {title: "Pellomar", text: new TextDecoder().decode(bytes)};
    navigator.share(data).catch(function (error) {
      // Cancelled by the player: nothing more. Refused (no gesture left, a file type it
      // will not take): the download is still there.
      if (error && error.name === "AbortError") return;
      console.warn("pellomar: the share sheet refused the share", error);
      download(name, type, bytes);
    });
    return 2;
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
        if (inData(path)) {
          if (name !== "mkdir") removed[path] = true;
          persist();
        }
        return result;
      };
    });
    var rename = FS.rename;
    FS.rename = function (from, to) {
      var result = rename.apply(this, arguments);
      if (inData(from)) removed[from] = true;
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
