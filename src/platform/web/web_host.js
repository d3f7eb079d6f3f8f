// The page's half of the web host: the canvas and its place, the keys, the
// pointer and the touches of the page, the typed lines of a soft keyboard,
// the bell and full screen. The program's half (web_host.cpp) calls in
// through Module.morvPage; events wait in a queue here until the program
// takes them.
//
// The page gives the host #stage, the box the picture fills, holding #view
// (the picture's frame on the page) holding #screen, the canvas; and, for
// touch screens, #line-field, a text field for typed lines. Whatever the
// page lays over the stage (a note that the program ended, say) keeps the
// presses made on it.
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const view = document.getElementById('view');
  const stage = document.getElementById('stage');
  const lineField = document.getElementById('line-field');
  const context = canvas.getContext('2d', { alpha: false });

  const queue = [];
  let wake = null;           // ends the program's sleep
  let audio = null;
  const swallowedKeys = new Set();  // keys whose key-up the page keeps to itself
  const heldKeys = new Map();  // code -> key, for the key-ups a lost focus would swallow
  // What the program shows: a pointer to aim with (the editor screen), a
  // caret where a typed line goes; neither while it waits for a key.
  const wanted = { pointer: false, line: false };
  const wantedListeners = [];
  // A touch screen without a mouse: the page offers its own keys there.
  const touchScreen = matchMedia('(hover: none) and (pointer: coarse)');

  // ---- the picture's place -------------------------------------------------
  //
  // The display's 4:3, as large as the stage allows. Its pixels are scaled
  // by a whole number of device pixels where that loses at most a twentieth
  // of the size, else to the size itself, nearest-neighbour either way
  // (image-rendering in the page's style). A region of the frame (in frame
  // pixels, of the frame's own proportions) can be shown enlarged in its
  // place; the rest of the canvas is then outside the view.

  let region = null;

  function placeCanvas() {
    const frameWidth = canvas.width;
    const frameHeight = canvas.height;
    const shown = region || { x: 0, y: 0, width: frameWidth, height: frameHeight };
    const w = stage.clientWidth;
    const h = stage.clientHeight;
    const heightBound = w * 3 >= h * 4;
    const ratio = window.devicePixelRatio || 1;
    // Device pixels a frame pixel is wide, filling the stage's bound side.
    const across = (heightBound ? h * 4 / 3 : w) * ratio / shown.width;
    const whole = Math.floor(across);
    let viewWidth;
    let viewHeight;
    if (whole >= 1 && whole >= across * 0.95) {
      viewWidth = shown.width * whole / ratio;
      viewHeight = Math.floor(viewWidth * 3 / 4 * ratio) / ratio;
    } else if (heightBound) {
      viewHeight = Math.max(1, h);
      viewWidth = Math.max(1, Math.floor(h * 4 / 3 * ratio) / ratio);
    } else {
      viewWidth = Math.max(1, w);
      viewHeight = Math.max(1, Math.floor(w * 3 / 4 * ratio) / ratio);
    }
    const canvasWidth = viewWidth * frameWidth / shown.width;
    const canvasHeight = viewHeight * frameHeight / shown.height;
    view.style.width = viewWidth + 'px';
    view.style.height = viewHeight + 'px';
    canvas.style.width = canvasWidth + 'px';
    canvas.style.height = canvasHeight + 'px';
    canvas.style.left = -(shown.x * canvasWidth / frameWidth) + 'px';
    canvas.style.top = -(shown.y * canvasHeight / frameHeight) + 'px';
  }
  new ResizeObserver(placeCanvas).observe(stage);
  window.addEventListener('resize', placeCanvas);
  // A zoom or a move to another screen changes the device pixels.
  function watchRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
      placeCanvas();
      watchRatio();
    }, { once: true });
  }
  watchRatio();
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

  // A key going down and up, as a keyboard sends it, with Ctrl or Shift
  // held (`held`: { ctrl, shift }): each goes down before the key and up
  // after it, Ctrl outermost.
  function pressKey(code, key, held) {
    const ctrl = !!(held && held.ctrl);
    const shift = !!(held && held.shift);
    const modifiers = (shift ? 1 : 0) | (ctrl ? 2 : 0);
    const key1 = (down, mods, c, k) => push({ kind: 1, down, repeat: 0, modifiers: mods, code: c, key: k });
    if (ctrl) key1(1, 2, 'ControlLeft', 'Control');
    if (shift) key1(1, modifiers, 'ShiftLeft', 'Shift');
    key1(1, modifiers, code, key);
    key1(0, modifiers, code, key);
    if (shift) key1(0, ctrl ? 2 : 0, 'ShiftLeft', 'Shift');
    if (ctrl) key1(0, 0, 'ControlLeft', 'Control');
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
  function pointerEvent(kind, at, down, button, modifiers) {
    const box = canvas.getBoundingClientRect();
    return {
      kind, down, button, repeat: 0, modifiers,
      x: Math.floor(at.clientX - box.left), y: Math.floor(at.clientY - box.top),
      width: Math.round(box.width), height: Math.round(box.height),
    };
  }
  const onPicture = (e) => e.target === stage || e.target === view || e.target === canvas;
  function buttonOf(e) { return e.button === 0 ? 0 : e.button === 2 ? 1 : -1; }

  // A finger is not a mouse. Where the program shows its pointer (the
  // editor screen) a tap is a click of the left button where it touched, a
  // drag paints as the held left button does, and a long press is the right
  // button; where it reads a line, a tap opens the soft keyboard; where it
  // waits for a key, a tap is a key (the space bar).
  const longPressMs = 500;
  const dragPx = 6;  // CSS pixels a finger may wander in a tap or a long press
  let finger = null;  // { id, start, pressed: null | 'left' | 'done', timer }

  function fingerDown(e) {
    if (wanted.line) {
      openLineField();
      return;
    }
    finger = { id: e.pointerId, start: { clientX: e.clientX, clientY: e.clientY }, pressed: null, timer: null };
    if (!wanted.pointer) return;  // a key, when the finger lifts
    push(pointerEvent(2, finger.start, 0, 0, 0));
    const f = finger;
    f.timer = setTimeout(() => {
      if (finger !== f || f.pressed) return;
      push(pointerEvent(3, f.start, 1, 1, 0));
      push(pointerEvent(3, f.start, 0, 1, 0));
      f.pressed = 'done';
    }, longPressMs);
  }

  function fingerMoved(e) {
    if (!finger || finger.id !== e.pointerId || !wanted.pointer) return;
    const moves = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
    if (!finger.pressed) {
      if (Math.hypot(e.clientX - finger.start.clientX, e.clientY - finger.start.clientY) < dragPx) return;
      clearTimeout(finger.timer);
      push(pointerEvent(3, finger.start, 1, 0, 0));
      finger.pressed = 'left';
    }
    if (finger.pressed === 'left') {
      for (const m of (moves.length ? moves : [e])) push(pointerEvent(2, m, 0, 0, 0));
    }
  }

  function fingerUp(e, cancelled) {
    if (!finger || finger.id !== e.pointerId) return;
    const f = finger;
    finger = null;
    clearTimeout(f.timer);
    if (f.pressed === 'left') {
      push(pointerEvent(3, e, 0, 0, 0));
    } else if (!f.pressed && !cancelled) {
      if (wanted.pointer) {
        push(pointerEvent(3, f.start, 1, 0, 0));
        push(pointerEvent(3, f.start, 0, 0, 0));
      } else if (!wanted.line) {
        pressKey('Space', ' ');
      }
    }
  }

  stage.addEventListener('pointermove', (e) => {
    if (e.pointerType === 'touch') {
      fingerMoved(e);
      return;
    }
    const moves = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
    for (const m of (moves.length ? moves : [e])) push(pointerEvent(2, m, 0, 0, modifierBits(m)));
  });
  stage.addEventListener('pointerdown', (e) => {
    if (!onPicture(e)) return;
    e.preventDefault();
    if (e.pointerType === 'touch') {
      if (finger || !e.isPrimary) return;  // one finger paints; a second one does nothing
      stage.setPointerCapture(e.pointerId);
      fingerDown(e);
      return;
    }
    canvas.focus();
    const button = buttonOf(e);
    if (button < 0) return;
    stage.setPointerCapture(e.pointerId);
    push(pointerEvent(3, e, 1, button, modifierBits(e)));
  });
  stage.addEventListener('pointerup', (e) => {
    if (e.pointerType === 'touch') {
      fingerUp(e, false);
      return;
    }
    const button = buttonOf(e);
    if (button >= 0) push(pointerEvent(3, e, 0, button, modifierBits(e)));
  });
  stage.addEventListener('pointercancel', (e) => {
    if (e.pointerType === 'touch') fingerUp(e, true);
  });
  stage.addEventListener('contextmenu', (e) => e.preventDefault());

  // ---- a typed line from a soft keyboard -----------------------------------
  //
  // While the program reads a line on a touch screen, the field is shown
  // and what is typed into it goes to the program key by key: each letter
  // as the character it is, a letter taken back (by the keyboard's
  // correction too) as Backspace, Enter as Enter. The field holds what was
  // typed since the line began, only to see what changed.

  let typed = '';

  function latin1Only(text) {
    return Array.from(text).filter((ch) => ch.codePointAt(0) <= 0xff).join('');
  }

  function openLineField() {
    if (!lineField) return;
    lineField.hidden = false;
    lineField.focus();
  }

  function closeLineField() {
    if (!lineField) return;
    lineField.value = '';
    typed = '';
    lineField.hidden = true;
    if (document.activeElement === lineField) lineField.blur();
  }

  if (lineField) {
    lineField.hidden = true;
    lineField.addEventListener('input', () => {
      const now = latin1Only(lineField.value);
      if (now !== lineField.value) lineField.value = now;
      let same = 0;
      while (same < typed.length && same < now.length && typed[same] === now[same]) ++same;
      for (let i = typed.length; i > same; --i) pressKey('Backspace', 'Backspace');
      for (const ch of now.slice(same)) pressKey('', ch);
      typed = now;
    });
    lineField.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') {
        e.preventDefault();
        pressKey('Enter', 'Enter');
        lineField.value = '';
        typed = '';
      } else if (e.key === 'Backspace' && lineField.value === '') {
        e.preventDefault();
        pressKey('Backspace', 'Backspace');
      }
    });
  }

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
        placeCanvas();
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

    inputWanted(pointer, line) {
      const lineBegins = line && !wanted.line;
      wanted.pointer = pointer;
      wanted.line = line;
      if (finger && !pointer) finger = null;
      if (lineBegins && touchScreen.matches) openLineField();
      if (!line) closeLineField();
      for (const listener of wantedListeners) listener({ pointer, line });
    },

    // ---- for the page around the picture ----

    // The user asked to close the program, as closing a window asks.
    requestClose() {
      push({ kind: 4 });
      canvas.focus();
    },
    toggleFullScreen,
    pressKey,
    // Shows `shown` (x, y, width, height in frame pixels, of the frame's
    // proportions) in the picture's place; null for the whole frame.
    showRegion(shown) {
      region = shown;
      placeCanvas();
    },
    // `listener({pointer, line})` hears what the program shows, as it changes.
    onInputWanted(listener) {
      wantedListeners.push(listener);
    },
    touchScreen,
  };
})();
