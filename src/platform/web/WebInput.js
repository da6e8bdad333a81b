// The page's input: pointer, keys and the HTML text box laid over the focused field, called from
// WebInput.cpp (linked with --js-library).
mergeInto(LibraryManager.library, {
  dd_input_key_name: function (name, key) {
    const dd = Module.dd;
    (dd.keys = dd.keys || {})[UTF8ToString(name)] = key;
  },

  dd_input_install: function (down, up, move, cancel) {
    const dd = Module.dd,
      canvas = dd.canvas;
    if (dd.inputInstalled) return;
    dd.inputInstalled = true;
    // Page pixels to the game's: device pixels from the bottom-left corner of the canvas, at the size
    // the next frame is drawn at.
    function at(e) {
      const r = canvas.getBoundingClientRect();
      return [((e.clientX - r.left) * dd.bw) / r.width, ((r.bottom - e.clientY) * dd.bh) / r.height];
    }
    // Something outside the input changed (the viewport, pixels lost, a picture loaded): a page resting
    // while nothing moves draws again at once.
    dd.wake = function () {
      _dd_input_wake();
    };
    window.addEventListener('resize', dd.wake);
    let primary = null;
    // Audio may start only inside a gesture that counts as one: a mouse press, or a touch lifted.
    function unlock() {
      if (dd.unlockAudio) dd.unlockAudio();
    }
    canvas.addEventListener('pointerdown', function (e) {
      if (e.pointerType === 'mouse') unlock();
      if (!e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
      e.preventDefault();
      primary = e.pointerId;
      try {
        canvas.setPointerCapture(e.pointerId);
      } catch {
        // A pointer the page cannot capture still plays.
      }
      const p = at(e);
      _dd_input_pointer(down, p[0], p[1]);
    });
    canvas.addEventListener('pointermove', function (e) {
      if (primary !== null ? e.pointerId !== primary : !(e.isPrimary && e.pointerType === 'mouse')) return;
      // Every sample the device took since the last event: a fast stroke on a phone keeps its shape.
      const samples = primary !== null && e.getCoalescedEvents ? e.getCoalescedEvents() : [];
      for (const c of samples.length ? samples : [e]) {
        const p = at(c);
        _dd_input_pointer(move, p[0], p[1]);
      }
    });
    canvas.addEventListener('pointerup', function (e) {
      if (e.pointerType !== 'mouse') unlock();
      if (e.pointerId !== primary) return;
      primary = null;
      const p = at(e);
      // The text box opens in this call, inside the gesture, which is what lets a phone raise its keyboard.
      _dd_input_pointer(up, p[0], p[1]);
    });
    canvas.addEventListener('pointercancel', function (e) {
      if (e.pointerId !== primary) return;
      primary = null;
      _dd_input_pointer(cancel, -1, -1);
    });
    // No scrolling, pinching, double-tap zoom, long-press menu or mouse events made up from touches.
    for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
      canvas.addEventListener(
        type,
        function (e) {
          if (e.cancelable) e.preventDefault();
        },
        {passive: false},
      );
    canvas.addEventListener('contextmenu', function (e) {
      e.preventDefault();
    });
    document.addEventListener('gesturestart', function (e) {
      e.preventDefault();
    });
    document.addEventListener('dblclick', function (e) {
      e.preventDefault();
    });

    window.addEventListener('keydown', function (e) {
      if (e.target === dd.textBox || e.ctrlKey || e.metaKey || e.altKey) return;
      const k = dd.keys[e.key];
      if (!k) return;
      e.preventDefault();
      unlock();
      if (!e.repeat) _dd_input_key(k);
    });

    const box = (dd.textBox = document.createElement('input'));
    box.type = 'text';
    box.id = 'name-field';
    box.autocomplete = 'off';
    box.spellcheck = false;
    box.setAttribute('autocapitalize', 'words');
    box.setAttribute('autocorrect', 'off');
    box.setAttribute('enterkeyhint', 'done');
    box.style.cssText =
      'position:absolute;display:none;box-sizing:border-box;margin:0;padding:0 0.6em;' +
      'border:0;outline:none;text-align:center;font-weight:bold;font-family:sans-serif;z-index:2;' +
      'touch-action:manipulation;';
    document.body.appendChild(box);
    dd.textOpen = false;
    // Sizes the box to the field with the field's type, shrunk until the text fits as the field's own
    // does. A phone zooms the page into a text box whose type is under 16 px, so a smaller one is laid
    // out at 16 px and scaled down to the field.
    const measure = document.createElement('canvas').getContext('2d');
    dd.fitTextBox = function () {
      if (!box.ddSize) return;
      const w = box.ddSize[0],
        h = box.ddSize[1];
      let font = box.ddSize[2];
      measure.font = 'bold ' + font + 'px sans-serif';
      const text = box.value || box.placeholder,
        room = w - 1.2 * font;
      const wide = text ? measure.measureText(text).width : 0;
      if (wide > room && room > 0) font = Math.max(1, ((font * room) / wide) * 0.97);
      const z = Math.max(1, 16 / font),
        st = box.style;
      st.width = w * z + 'px';
      st.height = h * z + 'px';
      st.borderRadius = (h * z) / 2 + 'px';
      st.fontSize = font * z + 'px';
      st.transformOrigin = '0 0';
      st.transform = z > 1 ? 'scale(' + 1 / z + ')' : '';
    };
    box.addEventListener('input', function () {
      dd.fitTextBox();
      const v = box.value,
        n = lengthBytesUTF8(v) + 1,
        p = _malloc(n);
      stringToUTF8(v, p, n);
      _dd_input_box_text(p);
      _free(p);
    });
    box.addEventListener('keydown', function (e) {
      if (e.key === 'Enter' || e.key === 'Escape') {
        e.preventDefault();
        box.blur();
      }
    });
    box.addEventListener('blur', function () {
      if (!dd.textOpen) return;
      dd.textOpen = false;
      box.style.display = 'none';
      _dd_input_box_closed();
    });
  },

  dd_input_box_place: function (x, y, w, h, fontPx, text, placeholder, textColor, fieldColor, open) {
    const dd = Module.dd,
      box = dd.textBox,
      canvas = dd.canvas;
    const r = canvas.getBoundingClientRect(),
      k = r.width / dd.bw;
    const s = box.style;
    s.left = r.left + window.scrollX + x * k + 'px';
    s.top = r.top + window.scrollY + y * k + 'px';
    box.ddSize = [w * k, h * k, fontPx * k];
    dd.fitTextBox();
    s.color = dd.css(textColor >>> 0);
    s.background = dd.css((fieldColor | 255) >>> 0);
    box.placeholder = UTF8ToString(placeholder);
    if (!open) return;
    box.value = UTF8ToString(text);
    dd.fitTextBox();
    s.display = 'block';
    dd.textOpen = true;
    box.focus();
    const n = box.value.length;
    try {
      box.setSelectionRange(n, n);
    } catch {
      // Some input types refuse a selection; the caret stays where the browser put it.
    }
  },

  dd_input_box_set: function (text) {
    const box = Module.dd.textBox,
      v = UTF8ToString(text);
    if (box.value !== v) {
      box.value = v;
      Module.dd.fitTextBox();
    }
  },

  dd_input_box_close: function () {
    const dd = Module.dd;
    if (!dd.textOpen) return;
    dd.textOpen = false;
    dd.textBox.style.display = 'none';
    dd.textBox.blur();
  },
});
