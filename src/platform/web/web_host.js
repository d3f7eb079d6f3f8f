// The page's half of the web host: the canvas and its place, the keys and
// the pointer of the page, the bell and full screen. The program's half
// (web_host.cpp) calls in through Module.morvPage; events wait in a queue
// here until the program takes them.
//
// The page gives the host two elements: #stage, the box the picture fills,
// and #screen, the canvas in it. Whatever the page lays over the stage (a
// note that the program ended, say) keeps the presses made on it.
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const context = canvas.getContext('2d', { alpha: false });

  const queue = [];
  let wake = null;           // ends the program's sleep
  let audio = null;
  const swallowedKeys = new Set();  // keys whose key-up the page keeps to itself
  const heldKeys = new Map();  // code -> key, for the key-ups a lost focus would swallow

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
  const onPicture = (e) => e.target === stage || e.target === canvas;
  stage.addEventListener('pointermove', (e) => {
    const moves = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
    for (const m of (moves.length ? moves : [e])) push(pointerEvent(2, m, 0, 0));
  });
  function buttonOf(e) { return e.button === 0 ? 0 : e.button === 2 ? 1 : -1; }
  stage.addEventListener('pointerdown', (e) => {
    if (!onPicture(e)) return;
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

    // For the page around the picture: the user asked to close the program
    // (as closing a window asks), and the full-screen switch.
    requestClose() {
      push({ kind: 4 });
      canvas.focus();
    },
    toggleFullScreen,
  };
})();
