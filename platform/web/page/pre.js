// The save folder lives in IndexedDB: read back before main starts, written back after every file
// the game writes, and at once when the page goes, so a reload or a closed tab keeps gold, roles
// and best scores. A page that goes may be torn down before IndexedDB has taken its last write, so
// that write also goes to localStorage, which is synchronous: the next page takes from it whatever
// is newer than what IndexedDB kept.
(function () {
  var syncing = false;
  var scheduled = false;
  var again = false;
  var failures = 0;
  var idle = [];
  // Paths gone from the folder since the last full pass, for the pass made when the page goes,
  // and those the pass under way is taking out.
  var removed = {};
  var removing = {};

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
    removing = gone;
    var started = Date.now();
    FS.syncfs(false, function (error) {
      if (error) {
        Object.keys(gone).forEach(function (path) { removed[path] = true; });
      }
      removing = {};
      syncing = false;
      if (error) {
        console.warn("pellomar: the save was not stored", error);
        // A file that went away while it was being stored: the next pass sees the folder as it is.
        if (++failures < 3) again = true;
      } else {
        failures = 0;
        forgetLastWord(started);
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
    keepLastWord();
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

  var kLastWord = "pellomar-last-word";

  function toBase64(bytes) {
    var text = "";
    for (var i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  function fromBase64(text) {
    var raw = atob(text);
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // The whole folder as it is now, with each entry's time, and what went from it.
  function keepLastWord() {
    try {
      var word = {time: Date.now(), entries: {}, removed: Object.keys(removed).concat(Object.keys(removing))};
      IDBFS.getLocalSet({mountpoint: "/data"}, function (error, local) {
        if (error) throw error;
        Object.keys(local.entries).forEach(function (path) {
          var stat = FS.stat(path);
          word.entries[path] = {
            time: stat.mtime.getTime(),
            mode: stat.mode,
            bytes: FS.isDir(stat.mode) ? null : toBase64(FS.readFile(path, {encoding: "binary"})),
          };
        });
      });
      localStorage.setItem(kLastWord, JSON.stringify(word));
    } catch (e) {
      console.warn("pellomar: the save could not be kept aside as the page went", e);
    }
  }

  // Once a pass that began after the last word has reached IndexedDB, the word is spent.
  function forgetLastWord(passStarted) {
    try {
      var text = localStorage.getItem(kLastWord);
      if (text && JSON.parse(text).time < passStarted) localStorage.removeItem(kLastWord);
    } catch (e) {
      console.warn("pellomar: the save kept aside could not be forgotten", e);
    }
  }

  // What the last page kept aside and IndexedDB did not get, put back in the folder. True when
  // anything changed, so it is stored again.
  function takeLastWord() {
    var word;
    try {
      var text = localStorage.getItem(kLastWord);
      if (!text) return false;
      word = JSON.parse(text);
    } catch (e) {
      console.warn("pellomar: the save kept aside could not be read", e);
      return false;
    }
    var changed = false;
    Object.keys(word.entries).sort().forEach(function (path) {
      var entry = word.entries[path];
      try {
        var now = null;
        try {
          now = FS.stat(path);
        } catch (e) {}
        if (now && now.mtime.getTime() >= entry.time) return;
        if (FS.isDir(entry.mode)) {
          if (!now) FS.mkdir(path, entry.mode);
        } else {
          FS.writeFile(path, fromBase64(entry.bytes), {encoding: "binary"});
          FS.chmod(path, entry.mode);
        }
        FS.utime(path, entry.time, entry.time);
        changed = true;
      } catch (e) {
        console.warn("pellomar: a file kept aside could not be put back", path, e);
      }
    });
    word.removed.forEach(function (path) {
      if (word.entries[path]) return;
      try {
        if (FS.stat(path).mtime.getTime() > word.time) return;
        FS.unlink(path);
        removed[path] = true;
        changed = true;
      } catch (e) {}
    });
    return changed;
  }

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
      var tookLastWord = takeLastWord();
      // IndexedDB had all of it: the word is spent.
      if (!tookLastWord) forgetLastWord(Infinity);
      forgetOldShares();
      watchWrites();
      if (tookLastWord) persist();
      removeRunDependency("pellomar-storage");
    });
  });

  // Resolves once every write so far is in IndexedDB.
  Module.storageIdle = function () {
    if (!syncing && !scheduled) return Promise.resolve();
    return new Promise(function (resolve) { idle.push(resolve); });
  };
})();
