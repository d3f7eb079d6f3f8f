// The page around the picture: the stored sprites and their downloads, the
// unsaved work kept for a closed tab, opening a file as the command line's
// FILE, the notes beside the picture, the endings and starting again, the
// key help (the program's command table) and the note of a wait for a key,
// the keys of a touch screen, the enlarged working area of a narrow one,
// and the page's life offline. The web host's own half (web_host.js) has the
// canvas, the keys, the pointer and the touches; the program calls in here
// through Module.morvApp.
'use strict';

(function () {
  const SPRITE_FOLDER = '/sprites';  // page_files.h: spriteFolder
  const OPEN_FOLDER = '/open';  // page_files.h: openFolder
  const UNSAVED_FOLDER = '/unsaved';  // kept_work.h: keptWorkFolder
  const UNSAVED_FILE = '/unsaved/unsaved work.spr';  // kept_work.h: keptWorkFile
  const PNG_FOLDER = '/tmp/png';
  const PNG_SCALE = 8;

  const host = Module.morvPage;
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const endedBox = document.getElementById('ended');
  const spriteList = document.getElementById('sprites');
  const noSprites = document.getElementById('no-sprites');

  const blobUrls = [];
  let running = false;
  let pendingOpen = null;  // a file to start with once the program has ended

  document.getElementById('fullscreen').addEventListener('click', host.toggleFullScreen);

  // ---- stored sprites ----------------------------------------------------

  function storedNames() {
    return FS.readdir(SPRITE_FOLDER)
      .filter((name) => name !== '.' && name !== '..')
      .filter((name) => FS.isFile(FS.stat(SPRITE_FOLDER + '/' + name).mode))
      .sort();
  }

  function downloadUrl(bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    blobUrls.push(url);
    return url;
  }

  // Runs the companion tool on the page's files, as `morvantilux-sprite
  // WORDS` would run: { code, out, err }. (Its inputs and outputs are named
  // by whole paths, so no name is ever taken for an option.)
  function runTool(words) {
    const strings = words.map((word) => {
      const size = lengthBytesUTF8(word) + 1;
      const pointer = _malloc(size);
      stringToUTF8(word, pointer, size);
      return pointer;
    });
    const array = _malloc(4 * Math.max(strings.length, 1));
    strings.forEach((pointer, i) => { HEAP32[(array >> 2) + i] = pointer; });
    const code = _morv_tool(strings.length, array);
    strings.forEach((pointer) => _free(pointer));
    _free(array);
    return { code, out: UTF8ToString(_morv_tool_output()), err: UTF8ToString(_morv_tool_errors()) };
  }

  // The companion tool's picture of a stored sprite, every record side by
  // side, or null when the file is no sprite it can draw.
  function pngOf(name) {
    try { FS.mkdir(PNG_FOLDER); } catch (e) { /* it is there */ }
    const to = PNG_FOLDER + '/' + name + '.png';
    const run = runTool(['topng', SPRITE_FOLDER + '/' + name, to, '--scale', String(PNG_SCALE), '--strip']);
    if (run.code !== 0) {
      console.warn(run.err);
      return null;
    }
    const bytes = FS.readFile(to);
    FS.unlink(to);
    return bytes;
  }

  // "Continue unsaved work (time)" at the top of the list while there is
  // some; it opens as a dropped file would.
  function unsavedItem() {
    let changed;
    try {
      changed = new Date(FS.stat(UNSAVED_FILE).mtime);
    } catch (e) {
      return null;
    }
    const today = changed.toDateString() === new Date().toDateString();
    const when = today ? changed.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' })
      : changed.toLocaleString([], { dateStyle: 'medium', timeStyle: 'short' });
    const item = document.createElement('li');
    item.className = 'unsaved';
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = `Continue unsaved work (${when})`;
    button.addEventListener('click', () => {
      openFile(new File([FS.readFile(UNSAVED_FILE)], UNSAVED_FILE.split('/').pop()), false);
    });
    item.append(button);
    return item;
  }

  function refreshUnsaved() {
    const old = spriteList.querySelector('li.unsaved');
    const item = unsavedItem();
    if (old && item) old.replaceWith(item);
    else if (old) old.remove();
    else if (item) spriteList.prepend(item);
    noSprites.hidden = spriteList.children.length > 0;
  }

  function refreshList() {
    while (blobUrls.length) URL.revokeObjectURL(blobUrls.pop());
    spriteList.replaceChildren();
    const names = storedNames();
    for (const name of names) {
      const item = document.createElement('li');
      item.dataset.name = name;
      const head = document.createElement('div');
      head.className = 'head';
      const pick = document.createElement('input');
      pick.type = 'checkbox';
      pick.className = 'pick';
      pick.setAttribute('aria-label', `Put ${name} into the pack`);
      pick.addEventListener('change', showPackBox);
      const label = document.createElement('span');
      label.className = 'name';
      label.textContent = name;
      const open = document.createElement('button');
      open.type = 'button';
      open.className = 'open';
      open.textContent = 'Open';
      open.addEventListener('click', () => {
        openFile(new File([FS.readFile(SPRITE_FOLDER + '/' + name)], name), false);
      });
      head.append(pick, label, open);
      const links = document.createElement('div');
      links.className = 'links';
      const file = document.createElement('a');
      file.textContent = 'Download';
      file.download = name;
      file.href = downloadUrl(FS.readFile(SPRITE_FOLDER + '/' + name), 'application/octet-stream');
      file.className = 'sprite-file';
      links.append(file);
      const png = pngOf(name);
      if (png) {
        const picture = document.createElement('a');
        picture.textContent = 'PNG';
        picture.download = name + '.png';
        picture.href = downloadUrl(png, 'image/png');
        picture.className = 'sprite-png';
        links.append(picture);
      }
      const mask = document.createElement('button');
      mask.type = 'button';
      mask.className = 'mask link';
      mask.textContent = 'Mask';
      mask.addEventListener('click', () => makeMask(name));
      const loader = document.createElement('button');
      loader.type = 'button';
      loader.className = 'loader link';
      loader.textContent = 'Loader program';
      loader.addEventListener('click', () => loaderProgram(name));
      links.append(mask, loader);
      item.append(head, links);
      spriteList.append(item);
    }
    refreshUnsaved();
    showPackBox();
  }

  // ---- what the companion tool makes of stored sprites ----------------------
  //
  // A mask and a pack are stored sprites of their own, offered as downloads
  // as a save is; what the tool prints about them (where each record
  // starts) is said beside the picture. A loader program is a text download.

  const toolBox = document.getElementById('sprite-tools');
  for (let colour = 0; colour < 16; ++colour) {
    const option = document.createElement('option');
    option.value = option.textContent = String(colour);
    document.getElementById('see-through').append(option);
  }
  const packName = document.getElementById('pack-name');
  const seeThrough = document.getElementById('see-through');
  const loaderData = document.getElementById('loader-data');

  function showPackBox() {
    toolBox.hidden = spriteList.querySelector('li[data-name]') === null;
    const picked = spriteList.querySelectorAll('li[data-name] input.pick:checked').length;
    document.getElementById('pack').disabled = picked === 0;
  }

  // `name` without its extension, then `-suffix`, then a number where that
  // is stored already: a name no stored sprite has.
  function freeName(name, suffix) {
    const dot = name.lastIndexOf('.');
    const base = dot > 0 ? name.slice(0, dot) : name;
    const taken = new Set(storedNames());
    for (let n = 1; ; ++n) {
      const candidate = `${base}-${suffix}${n > 1 ? '-' + n : ''}.spr`;
      if (!taken.has(candidate)) return candidate;
    }
  }

  // What the tool said, as one line: "NAME: line; line".
  function listing(name, out) {
    return `${name}: ${out.trim().split('\n').join('; ')}`;
  }

  // A new stored sprite the tool wrote: kept, listed and downloaded.
  function madeSprite(name, said) {
    say(said, false);
    persist();
    refreshList();
    offerDownload(SPRITE_FOLDER + '/' + name);
  }

  function makeMask(name) {
    const out = freeName(name, 'mask');
    const run = runTool(['mask', SPRITE_FOLDER + '/' + name, SPRITE_FOLDER + '/' + out,
      '--transparent', seeThrough.value]);
    if (run.code !== 0) {
      say(run.err.trim(), false);
      return;
    }
    madeSprite(out, listing(out, run.out));
  }

  function pack() {
    const name = packName.value.trim();
    if (!name || name === '.' || name === '..' || name.includes('/')) {
      say(`morvantilux: "${name}" is not a name a stored sprite can have`, false);
      return;
    }
    if (storedNames().includes(name)) {
      say(`morvantilux: ${name}: a stored sprite has that name: pick another for the pack`, false);
      return;
    }
    const inputs = [...spriteList.querySelectorAll('li[data-name]')]
      .filter((item) => item.querySelector('input.pick').checked)
      .map((item) => SPRITE_FOLDER + '/' + item.dataset.name);
    const run = runTool(['pack', SPRITE_FOLDER + '/' + name, ...inputs]);
    if (run.code !== 0) {
      say(run.err.trim(), false);
      return;
    }
    // The tool names each record by its path; the page's names are enough.
    madeSprite(name, listing(name, run.out.split(SPRITE_FOLDER + '/').join('')));
  }
  document.getElementById('pack').addEventListener('click', pack);

  function loaderProgram(name) {
    const words = ['tosource', SPRITE_FOLDER + '/' + name, '--basic'];
    if (loaderData.checked) words.push('--data');
    const run = runTool(words);
    if (run.code !== 0) {
      say(run.err.trim(), false);
      return;
    }
    const dot = name.lastIndexOf('.');
    const link = document.createElement('a');
    link.download = (dot > 0 ? name.slice(0, dot) : name) + '.bas';
    link.href = URL.createObjectURL(new Blob([run.out], { type: 'text/plain' }));
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // Hands a saved file to the browser as a download under its own name.
  function offerDownload(path) {
    const link = document.createElement('a');
    link.download = path.split('/').pop();
    link.href = URL.createObjectURL(new Blob([FS.readFile(path)], { type: 'application/octet-stream' }));
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // Keeps the folders in the browser's storage; the page says when they are
  // kept. The first time, it asks the browser to keep them for good rather
  // than as a cache it may clear.
  let askedToPersist = false;
  function persist() {
    if (!askedToPersist && navigator.storage && navigator.storage.persist) {
      askedToPersist = true;
      navigator.storage.persist().then((granted) => {
        document.body.dataset.persistent = granted ? 'granted' : 'refused';
      }, () => {
        document.body.dataset.persistent = 'refused';
      });
    }
    // One store at a time; what changes meanwhile is stored after it.
    if (storing) {
      storeAgain = true;
      return;
    }
    storing = true;
    document.body.dataset.storage = 'saving';
    FS.syncfs(false, (error) => {
      if (error) console.warn('morvantilux: the sprites could not be stored: ' + error);
      storing = false;
      if (storeAgain) {
        storeAgain = false;
        persist();
        return;
      }
      document.body.dataset.storage = error ? 'failed' : 'stored';
    });
  }
  let storing = false;
  let storeAgain = false;

  // ---- opening a sprite ----------------------------------------------------

  const statusBox = document.getElementById('status');
  const statusText = document.getElementById('status-text');
  const statusCancel = document.getElementById('status-cancel');
  function say(text, cancellable) {
    statusText.textContent = text;
    statusBox.hidden = !text;
    statusCancel.hidden = !cancellable;
  }

  // Calls a C++ entry that takes a string and gives one.
  function askProgram(entry, text) {
    const size = lengthBytesUTF8(text) + 1;
    const pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    const answer = UTF8ToString(entry(pointer));
    _free(pointer);
    return answer;
  }

  // Why a file cannot be opened, as the command line names its refusals
  // ("morvantilux: NAME: why"), from what the page knows before reading a
  // byte of it; '' when nothing speaks against it yet. A file larger than
  // any the editor opens is never read into memory.
  function refusalBeforeReading(file, isFolder) {
    if (!file) return 'morvantilux: nothing to open: drop a sprite file or a PNG';
    const name = file.name;
    if (name === '') return 'morvantilux: a file without a name cannot be opened';
    if (name === '.' || name === '..') return `morvantilux: ${name}: not a name a file can have`;
    if (isFolder) return `morvantilux: ${name}: is a folder, not a sprite file or a PNG`;
    const tooLarge = UTF8ToString(_morv_size_refusal(file.size));
    if (tooLarge) return `morvantilux: ${name}: ${tooLarge}`;
    return '';
  }

  // The browser's reasons for not reading a file, in the words of the page.
  function readFailure(error) {
    const reasons = {
      NotReadableError: 'the browser was not allowed to read it',
      NotFoundError: 'it is no longer where it was',
      SecurityError: 'the browser refused to read it',
    };
    return reasons[error && error.name] || String(error && error.message || error);
  }

  // A file opened in the page starts the program with it, as the command
  // line's FILE would. A running program is asked to close first, as a
  // window would be: on the editor screen that is the quit question, so
  // nothing is lost unasked; but only for a file the editor will open, so a
  // file it refuses costs the running program nothing. Each refusal is one
  // line beside the picture.
  async function openFile(file, isFolder) {
    const before = refusalBeforeReading(file, isFolder);
    if (before) {
      say(before, false);
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      say(`morvantilux: ${file.name}: cannot be read: ${readFailure(error)}`, false);
      return;
    }
    // Only the newest opened file is kept: a running program has read its own.
    try { FS.mkdir(OPEN_FOLDER); } catch (e) { /* it is there */ }
    for (const old of FS.readdir(OPEN_FOLDER)) {
      if (old !== '.' && old !== '..') FS.unlink(OPEN_FOLDER + '/' + old);
    }
    const name = file.name.replace(/\//g, '_');
    try {
      FS.writeFile(OPEN_FOLDER + '/' + name, bytes);
    } catch (error) {
      say(`morvantilux: ${file.name}: cannot be opened: the page has no room for it`, false);
      return;
    }
    // Named as the command line would name it, relative to where it lies;
    // a name that looks like an option gets "./" before it.
    const path = name.startsWith('-') ? './' + name : name;
    if (!running) {
      say('', false);
      start(path);
      return;
    }
    const refusal = askProgram(_morv_open_refusal, path).trim();
    if (refusal) {
      say(refusal, false);
      return;
    }
    pendingOpen = path;
    say(file.name + ' opens when this run ends: answer the question.', true);
    host.requestClose();
  }
  statusCancel.addEventListener('click', () => {
    pendingOpen = null;
    say('', false);
    canvas.focus();
  });
  const picker = document.getElementById('open-file');
  document.getElementById('open').addEventListener('click', () => picker.click());
  picker.addEventListener('change', () => {
    if (picker.files.length) openFile(picker.files[0], false);
    picker.value = '';
  });
  stage.addEventListener('dragover', (e) => e.preventDefault());
  stage.addEventListener('drop', (e) => {
    e.preventDefault();
    // A folder arrives as a file that cannot be read; its entry tells.
    const item = e.dataTransfer.items && e.dataTransfer.items[0];
    const entry = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    openFile(e.dataTransfer.files[0], !!(entry && entry.isDirectory));
  });

  // ---- the keys of a touch screen ------------------------------------------
  //
  // Each button sends exactly the key a keyboard would, with Ctrl or Shift
  // held where its data say so; the buttons never take the focus, so the
  // soft keyboard stays as it is. The keys of the editing commands and the
  // frames are a second group that "More keys" shows and hides, so that the
  // bar stays short on a phone.
  for (const button of document.querySelectorAll('#touch-bar .keys button[data-code]')) {
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      host.pressKey(button.dataset.code, button.dataset.key,
        { ctrl: button.dataset.ctrl === '1', shift: button.dataset.shift === '1' });
    });
    button.addEventListener('contextmenu', (e) => e.preventDefault());
  }
  const moreKeys = document.getElementById('more-keys');
  const moreKeysToggle = document.getElementById('more-keys-toggle');
  moreKeysToggle.addEventListener('pointerdown', (e) => e.preventDefault());  // keeps the focus where it is
  moreKeysToggle.addEventListener('click', () => {
    moreKeys.hidden = !moreKeys.hidden;
    moreKeysToggle.setAttribute('aria-expanded', String(!moreKeys.hidden));
  });

  // What the program reads, for the page's style and its tests: "pointer"
  // on the editor screen, "line" while a line is typed, "key" while it waits
  // for a key. A wait for a key ("have been saved.", the instructions, the
  // end screens) is said under the picture, and a click there is the key
  // too, as a tap on the picture is.
  const keyWait = document.getElementById('key-wait');
  const KEY_WAIT_TEXT = 'press a key (or tap)';
  let waitsForKey = false;
  function showKeyWait() {
    keyWait.textContent = running && waitsForKey ? KEY_WAIT_TEXT : '';
  }
  host.onInputWanted((wanted) => {
    document.body.dataset.input = wanted.pointer ? 'pointer' : wanted.line ? 'line' : 'key';
    waitsForKey = !wanted.pointer && !wanted.line;
    showKeyWait();
  });
  keyWait.addEventListener('click', () => {
    if (!running || !waitsForKey) return;
    host.pressKey('Space', ' ');
    canvas.focus();  // the keys that follow are the program's again
  });

  // ---- the keys, from the program's command table -------------------------

  function showKeyHelp() {
    const list = document.getElementById('key-help');
    list.replaceChildren();
    for (const line of UTF8ToString(_morv_key_help()).split('\n')) {
      if (!line) continue;
      const tab = line.indexOf('\t');
      const keys = document.createElement('dt');
      keys.textContent = line.slice(0, tab);
      const help = document.createElement('dd');
      help.textContent = line.slice(tab + 1);
      list.append(keys, help);
    }
  }

  // ---- the working area, enlarged where cells would be small ----------------
  //
  // On the editor screen of a narrow page (the side bar below the picture)
  // the picture shows the part of the frame from its top left corner that
  // holds the preview and the grid, enlarged to the picture's whole width,
  // when the whole frame would make a cell less than 8 CSS pixels wide.
  // Every other screen, and every screen of a wide page, is shown whole.

  const EDITOR_FRAME = { width: 640, height: 350 };  // mode 9
  const CELL_PITCH = 5;
  const SMALLEST_CELL_CSS = 8;
  const narrow = matchMedia('(max-width: 720px), (orientation: portrait)');  // as the page's style says
  let area = null;

  function placeRegion() {
    const fit = Math.min(stage.clientWidth, stage.clientHeight * 4 / 3);
    if (!area || !narrow.matches || fit / EDITOR_FRAME.width * CELL_PITCH >= SMALLEST_CELL_CSS) {
      host.showRegion(null);
      return;
    }
    const fw = EDITOR_FRAME.width;  // (no destructuring: this Emscripten's minifier breaks it)
    const fh = EDITOR_FRAME.height;
    const width = Math.min(fw, Math.max(area.right, area.bottom * fw / fh));
    host.showRegion({ x: 0, y: 0, width, height: width * fh / fw });
  }
  new ResizeObserver(placeRegion).observe(stage);
  narrow.addEventListener('change', placeRegion);

  // ---- the program calls these (web_main.cpp, page_files.cpp) ---------------

  Module.morvApp = {
    // The unsaved work was kept (or is gone, after a save).
    workKept() {
      persist();
      refreshUnsaved();
    },

    // The editor screen is up with the user's working area (preview and
    // grid) from the top left to right, bottom (frame pixels); 0, 0: it is
    // not up.
    workingArea(right, bottom) {
      area = right > 0 ? { right, bottom } : null;
      placeRegion();
    },

    fileSaved(path) {
      const full = path.startsWith('/') ? path : FS.cwd() + '/' + path;
      // The save is still under way (it reads the file back): look once the
      // program sleeps again. A file saved outside the stored folder is
      // offered too, but not kept.
      setTimeout(() => {
        persist();
        refreshList();
        offerDownload(full);
      }, 0);
    },

    // What the opening of a file had to say (an error, or colours taken to
    // the nearest default one), as `morvantilux FILE` says it on its error stream.
    note(text) {
      say(text.trim(), false);
    },

    programEnded(how) {
      running = false;
      showKeyWait();
      document.body.dataset.program = 'ended';
      document.body.dataset.ending = how;
      if (pendingOpen) {
        const path = pendingOpen;
        pendingOpen = null;
        say('', false);
        setTimeout(() => start(path), 0);
        return;
      }
      endedBox.hidden = false;
      document.getElementById('restart').focus();
    },
  };

  // Runs the program, with `path` as its FILE when given.
  function start(path) {
    endedBox.hidden = true;
    running = true;
    showKeyWait();
    document.body.dataset.program = 'running';
    canvas.focus();
    let file = 0;
    if (path) {
      const size = lengthBytesUTF8(path) + 1;
      file = _malloc(size);
      stringToUTF8(path, file, size);
    }
    // Returns at the program's first wait, when the path has been read; the
    // program goes on from there.
    _morv_start(file);
    if (file) _free(file);
  }

  document.getElementById('restart').addEventListener('click', () => setTimeout(() => start(null), 0));

  // This Emscripten's rename over an existing file leaves the replaced file
  // in the table its lookups go through first: once the new file is
  // removed, the old one would be found again under the name (and a kept
  // sprite that a save made safe would come back). It goes with the rename.
  function renameReplacing() {
    const rename = FS.rename;
    FS.rename = (from, to) => {
      let replaced = null;
      try { replaced = FS.lookupPath(to).node; } catch (e) { /* nothing there yet */ }
      rename(from, to);
      if (replaced && FS.lookupPath(to).node !== replaced) FS.hashRemoveNode(replaced);
    };
  }

  Module.preRun = (Module.preRun || []).concat(() => {
    renameReplacing();
    FS.mkdir(SPRITE_FOLDER);
    FS.mount(IDBFS, {}, SPRITE_FOLDER);
    FS.mkdir(UNSAVED_FOLDER);
    FS.mount(IDBFS, {}, UNSAVED_FOLDER);
    addRunDependency('morv-storage');
    FS.syncfs(true, (error) => {
      if (error) console.warn('morvantilux: the stored sprites could not be read: ' + error);
      removeRunDependency('morv-storage');
    });
  });
  // After one visit the page opens without the network: a service worker
  // keeps its files, in a cache named after the build.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('morvantilux-sw.js').catch((error) => {
      console.warn('morvantilux: the page will not open offline: ' + error);
    });
  }

  Module.onRuntimeInitialized = () => {
    showKeyHelp();
    refreshList();
    document.body.dataset.storage = 'stored';
    start(null);
  };
})();
