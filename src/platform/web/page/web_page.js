// The page's half of the web host: the canvas, the keys and the pointer of
// the page, the bell, the stored sprites, full screen and the endings. The
// program's half (web_host.cpp) calls in through Module.morvPage; events wait
// in a queue here until the program takes them.
'use strict';

(function () {
  const SPRITE_FOLDER = '/sprites';
  const OPEN_FOLDER = '/open';  // web_files.h: kOpenFolder
  const PNG_FOLDER = '/tmp/png';
  const PNG_SCALE = 8;

  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const context = canvas.getContext('2d', { alpha: false });
  const endedBox = document.getElementById('ended');
  const spriteList = document.getElementById('sprites');
  const noSprites = document.getElementById('no-sprites');

  const queue = [];
  let wake = null;           // ends the program's sleep
  let audio = null;
  const swallowedKeys = new Set();  // keys whose key-up the page keeps to itself
  const heldKeys = new Map();  // code -> key, for the key-ups a lost focus would swallow
  const blobUrls = [];
  let running = false;
  let pendingOpen = null;  // a file to start with once the program has ended

  // ---- the canvas's place: 4:3, as large as fits, centred ----------------

  function placeCanvas() {
    const w = stage.clientWidth;
    const h = stage.clientHeight;
    const heightBound = w * 3 >= h * 4;
    const width = Math.max(1, heightBound ? Math.floor(h * 4 / 3) : w);
    const height = Math.max(1, heightBound ? h : Math.floor(w * 3 / 4));
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
  }
  new ResizeObserver(placeCanvas).observe(stage);
  placeCanvas();

  // ---- input -------------------------------------------------------------

  function push(event) {
    queue.push(event);
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  function modifierBits(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.getModifierState && e.getModifierState('NumLock') ? 8 : 0);
  }

  function isFullScreenKey(e) {
    return (e.code === 'Enter' || e.code === 'NumpadEnter') && e.altKey && !e.ctrlKey && !e.shiftKey;
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      stage.requestFullscreen().catch(() => {});
    }
    canvas.focus();
  }

  // While the canvas has focus every key is the program's: F1 to F12, the
  // arrows, space, Tab and the rest do nothing in the browser.
  canvas.addEventListener('keydown', (e) => {
    e.preventDefault();
    if (isFullScreenKey(e)) {
      swallowedKeys.add(e.code);
      if (!e.repeat) toggleFullScreen();
      return;
    }
    heldKeys.set(e.code, e.key);
    push({ kind: 1, down: 1, repeat: e.repeat ? 1 : 0, modifiers: modifierBits(e), code: e.code, key: e.key });
  });
  canvas.addEventListener('keyup', (e) => {
    e.preventDefault();
    if (swallowedKeys.delete(e.code)) return;
    heldKeys.delete(e.code);
    push({ kind: 1, down: 0, repeat: 0, modifiers: modifierBits(e), code: e.code, key: e.key });
  });
  // Keys held when the canvas loses the focus are let go: their key-ups
  // would go elsewhere, and a Shift or Ctrl would stay down for the program.
  canvas.addEventListener('blur', () => {
    // (forEach: this Emscripten's script minifier breaks destructuring in for-of)
    heldKeys.forEach((key, code) => push({ kind: 1, down: 0, repeat: 0, modifiers: 0, code, key }));
    heldKeys.clear();
    swallowedKeys.clear();
  });

  // Pointer positions relative to the canvas, in its CSS pixels, with the
  // size it is shown at; the host turns them into frame pixels. The whole
  // stage reports them, so positions over the bars lie outside the frame.
  function pointerEvent(kind, e, down, button) {
    const box = canvas.getBoundingClientRect();
    return {
      kind, down, button, repeat: 0, modifiers: modifierBits(e),
      x: Math.floor(e.clientX - box.left), y: Math.floor(e.clientY - box.top),
      width: Math.round(box.width), height: Math.round(box.height),
    };
  }
  stage.addEventListener('pointermove', (e) => {
    const moves = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
    for (const m of (moves.length ? moves : [e])) push(pointerEvent(2, m, 0, 0));
  });
  function buttonOf(e) { return e.button === 0 ? 0 : e.button === 2 ? 1 : -1; }
  stage.addEventListener('pointerdown', (e) => {
    if (!endedBox.hidden) return;
    canvas.focus();
    e.preventDefault();
    const button = buttonOf(e);
    if (button < 0) return;
    stage.setPointerCapture(e.pointerId);
    push(pointerEvent(3, e, 1, button));
  });
  stage.addEventListener('pointerup', (e) => {
    const button = buttonOf(e);
    if (button >= 0) push(pointerEvent(3, e, 0, button));
  });
  stage.addEventListener('contextmenu', (e) => e.preventDefault());

  document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);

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

  // The companion tool's picture of a stored sprite, or null when the file
  // is no sprite it can draw.
  function pngOf(name) {
    try { FS.mkdir(PNG_FOLDER); } catch (e) { /* it is there */ }
    const from = SPRITE_FOLDER + '/' + name;
    const to = PNG_FOLDER + '/' + name + '.png';
    const size = (s) => lengthBytesUTF8(s) + 1;
    const fromPtr = _malloc(size(from));
    const toPtr = _malloc(size(to));
    stringToUTF8(from, fromPtr, size(from));
    stringToUTF8(to, toPtr, size(to));
    const code = _morv_topng(fromPtr, toPtr, PNG_SCALE);
    _free(fromPtr);
    _free(toPtr);
    if (code !== 0) return null;
    const bytes = FS.readFile(to);
    FS.unlink(to);
    return bytes;
  }

  function refreshList() {
    while (blobUrls.length) URL.revokeObjectURL(blobUrls.pop());
    spriteList.replaceChildren();
    const names = storedNames();
    for (const name of names) {
      const item = document.createElement('li');
      const label = document.createElement('span');
      label.className = 'name';
      label.textContent = name;
      const file = document.createElement('a');
      file.textContent = 'Download';
      file.download = name;
      file.href = downloadUrl(FS.readFile(SPRITE_FOLDER + '/' + name), 'application/octet-stream');
      file.className = 'sprite-file';
      item.append(label, file);
      const png = pngOf(name);
      if (png) {
        const picture = document.createElement('a');
        picture.textContent = 'PNG';
        picture.download = name + '.png';
        picture.href = downloadUrl(png, 'image/png');
        picture.className = 'sprite-png';
        item.append(picture);
      }
      item.dataset.name = name;
      spriteList.append(item);
    }
    noSprites.hidden = names.length > 0;
  }

  // Hands a saved file to the browser as a download under its own name.
  function offerDownload(path) {
    const link = document.createElement('a');
    link.download = path.split('/').pop();
    link.href = URL.createObjectURL(new Blob([FS.readFile(path)], { type: 'application/octet-stream' }));
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // Keeps the folder in the browser's storage; the page says when it is kept.
  function persist() {
    document.body.dataset.storage = 'saving';
    FS.syncfs(false, (error) => {
      if (error) console.warn('morvantilux: the sprites could not be stored: ' + error);
      document.body.dataset.storage = error ? 'failed' : 'stored';
    });
  }

  // ---- opening a sprite ----------------------------------------------------

  const statusBox = document.getElementById('status');
  const statusText = document.getElementById('status-text');
  const statusCancel = document.getElementById('status-cancel');
  function say(text, cancellable) {
    statusText.textContent = text;
    statusBox.hidden = !text;
    statusCancel.hidden = !cancellable;
  }

  // A file opened in the page starts the program with it, as the command
  // line's FILE would. A running program is asked to close first, as a
  // window would be: on the editor screen that is the quit question, so
  // nothing is lost unasked.
  async function openFile(file) {
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    try { FS.mkdir(OPEN_FOLDER); } catch (e) { /* it is there */ }
    const name = file.name.replace(/\//g, '_');
    FS.writeFile(OPEN_FOLDER + '/' + name, bytes);
    // Named as the command line would name it, relative to where it lies;
    // a name that looks like an option gets "./" before it.
    const path = name.startsWith('-') ? './' + name : name;
    if (!running) {
      say('', false);
      start(path);
      return;
    }
    pendingOpen = path;
    say(file.name + ' opens when this run ends: answer the question.', true);
    push({ kind: 4 });
    canvas.focus();
  }
  statusCancel.addEventListener('click', () => {
    pendingOpen = null;
    say('', false);
    canvas.focus();
  });
  const picker = document.getElementById('open-file');
  document.getElementById('open').addEventListener('click', () => picker.click());
  picker.addEventListener('change', () => {
    openFile(picker.files[0]);
    picker.value = '';
  });
  stage.addEventListener('dragover', (e) => e.preventDefault());
  stage.addEventListener('drop', (e) => {
    e.preventDefault();
    openFile(e.dataTransfer.files[0]);
  });

  // ---- the program's half calls these -------------------------------------

  Module.morvPage = {
    takeEvent(out) {
      const e = queue.shift();
      if (!e) return 0;
      const words = out >> 2;
      HEAP32[words] = e.kind;
      HEAP32[words + 1] = e.down;
      HEAP32[words + 2] = e.repeat;
      HEAP32[words + 3] = e.modifiers;
      HEAP32[words + 4] = e.x || 0;
      HEAP32[words + 5] = e.y || 0;
      HEAP32[words + 6] = e.width || 0;
      HEAP32[words + 7] = e.height || 0;
      HEAP32[words + 8] = e.button || 0;
      stringToUTF8(e.code || '', out + 36, 32);
      stringToUTF8(e.key || '', out + 68, 32);
      return 1;
    },

    // Resolves when input arrives or after limitMs (negative: only on input).
    waitForInput(limitMs) {
      if (queue.length) return Promise.resolve();
      return new Promise((resolve) => {
        let timer = null;
        const done = () => {
          if (timer !== null) clearTimeout(timer);
          if (wake === done) wake = null;
          resolve();
        };
        wake = done;
        if (limitMs >= 0) timer = setTimeout(done, limitMs);
      });
    },

    putPicture(rgba, width, height, rects, count) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
      for (let i = 0; i < count; ++i) {
        const r = (rects >> 2) + i * 4;
        context.putImageData(image, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
      }
      Module.morvPage.frames++;
    },
    frames: 0,

    clearCanvas() {
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
    },

    forgetInput() {
      queue.length = 0;
    },

    // A short square tone; silent where the page may not play sound.
    ringBell(frequencyHz, durationMs, gain) {
      try {
        if (!audio) audio = new AudioContext();
        if (audio.state === 'suspended') audio.resume().catch(() => {});
        const tone = audio.createOscillator();
        const level = audio.createGain();
        tone.type = 'square';
        tone.frequency.value = frequencyHz;
        level.gain.value = gain;
        tone.connect(level).connect(audio.destination);
        tone.start();
        tone.stop(audio.currentTime + durationMs / 1000);
      } catch (e) {
        /* no sound here */
      }
      Module.morvPage.bells++;
    },
    bells: 0,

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

  Module.preRun = (Module.preRun || []).concat(() => {
    FS.mkdir(SPRITE_FOLDER);
    FS.mount(IDBFS, {}, SPRITE_FOLDER);
    addRunDependency('morv-storage');
    FS.syncfs(true, (error) => {
      if (error) console.warn('morvantilux: the stored sprites could not be read: ' + error);
      removeRunDependency('morv-storage');
    });
  });
  Module.onRuntimeInitialized = () => {
    refreshList();
    document.body.dataset.storage = 'stored';
    start(null);
  };
})();
