// The accessible layer beside the canvas, called from WebAccess.cpp (linked with --js-library). The canvas
// is hidden from assistive technology; this layer says what it shows: one element per node of the game's
// view, in the game's Tab order, laid over the node's place on the canvas (unseen, and letting the
// pointer through to the canvas), and a polite live region.
mergeInto(LibraryManager.library, {
  dd_access_install: function () {
    const dd = Module.dd;
    if (dd.access) return;
    dd.canvas.setAttribute('aria-hidden', 'true');
    const layer = document.createElement('main');
    layer.id = 'a11y';
    layer.setAttribute('aria-label', 'Doodle Derby');
    layer.style.cssText = 'position:absolute;left:0;top:0;width:0;height:0;pointer-events:none;z-index:1;';
    const live = document.createElement('div');
    live.id = 'a11y-live';
    live.setAttribute('role', 'status');
    live.setAttribute('aria-live', 'polite');
    live.style.cssText =
      'position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);white-space:nowrap;';
    dd.canvas.parentNode.insertBefore(layer, dd.canvas.nextSibling);
    document.body.appendChild(live);
    const access = (dd.access = {layer, live, nodes: new Map(), box: null, lastKey: 0});
    // A key that the page's listener turns into Enter for the game is not also a click on the button.
    window.addEventListener(
      'keydown',
      function (e) {
        if (e.key === 'Enter' || e.key === ' ') access.lastKey = performance.now();
      },
      true,
    );
    function send(activate, id) {
      const n = lengthBytesUTF8(id) + 1,
        p = _malloc(n);
      stringToUTF8(id, p, n);
      _dd_input_node(activate, p);
      _free(p);
    }
    access.send = send;
    const UNSEEN =
      'position:absolute;margin:0;padding:0;border:0;background:none;color:#000;opacity:0;' +
      'overflow:hidden;pointer-events:none;font:12px sans-serif;white-space:nowrap;';
    access.make = function (node) {
      let el;
      if (node.role === 'text') {
        el = document.createElement('p');
      } else {
        el = document.createElement('button');
        el.type = 'button';
        if (node.role === 'switch') el.setAttribute('role', 'switch');
        el.addEventListener('focus', function () {
          send(0, el.ddId);
        });
        el.addEventListener('click', function () {
          if (performance.now() - access.lastKey < 500) return;
          send(1, el.ddId);
        });
      }
      el.style.cssText = UNSEEN;
      return el;
    };
    // Puts an element over its node's rectangle (device pixels of the canvas, `k` CSS pixels each).
    access.place = function (el, r, k) {
      if (el === dd.textBox && dd.textOpen) return; // the open box is placed by the input
      const s = el.style,
        rect = el.ddRect;
      s.left = r.left + window.scrollX + rect[0] * k + 'px';
      s.top = r.top + window.scrollY + rect[1] * k + 'px';
      s.width = rect[2] * k + 'px';
      s.height = rect[3] * k + 'px';
    };
    // The name field's text box stands for its node: focusing it gives the field the keyboard.
    access.boxNode = function () {
      const box = dd.textBox;
      if (!box.ddAccess) {
        box.ddAccess = true;
        box.addEventListener('focus', function () {
          if (!dd.textOpen && box.ddId) send(1, box.ddId);
        });
      }
      return box;
    };
    window.matchMedia &&
      (function () {
        const q = window.matchMedia('(prefers-reduced-motion: reduce)');
        const tell = function () {
          _dd_access_reduced_motion(q.matches ? 1 : 0);
          if (dd.wake) dd.wake();
        };
        tell();
        if (q.addEventListener) q.addEventListener('change', tell);
      })();
  },

  dd_access_update: function (json) {
    const dd = Module.dd,
      access = dd.access;
    if (!access) return;
    const nodes = JSON.parse(UTF8ToString(json));
    const r = dd.canvas.getBoundingClientRect(),
      k = r.width / dd.bw;
    const seen = new Set();
    let hasBox = false;
    nodes.forEach(function (node, i) {
      const key = node.id + ':' + node.role;
      seen.add(key);
      let el;
      if (node.role === 'textbox') {
        el = access.boxNode();
        hasBox = true;
      } else {
        el = access.nodes.get(key);
        if (!el) {
          el = access.make(node);
          access.nodes.set(key, el);
        }
      }
      el.ddId = node.id;
      const label = node.key ? node.name + ', key ' + node.key : node.name;
      if (node.role === 'textbox') {
        if (el.getAttribute('aria-label') !== label) el.setAttribute('aria-label', label);
        if (node.key) el.setAttribute('aria-keyshortcuts', node.key);
      } else if (el.textContent !== label) {
        el.textContent = label;
      }
      if (node.key && node.role !== 'textbox') el.setAttribute('aria-keyshortcuts', node.key);
      else if (node.role !== 'textbox') el.removeAttribute('aria-keyshortcuts');
      if (node.role === 'switch') el.setAttribute('aria-checked', node.checked ? 'true' : 'false');
      // A new element is placed at once; one that moves (a panel sliding) follows a little later, so that
      // a slide does not lay out the layer at every frame.
      el.ddRect = node.rect;
      if (!el.ddPlaced) {
        el.ddPlaced = true;
        access.place(el, r, k);
      } else {
        access.moved = true;
      }
      // In the node's order; a node already in place is not moved (moving the focused one would blur
      // it).
      if (node.role !== 'textbox') {
        const at = access.layer.children[i];
        if (at !== el) access.layer.insertBefore(el, at || null);
      } else {
        const at = access.layer.children[i];
        if (el.parentNode !== access.layer || (at !== el && !dd.textOpen))
          access.layer.insertBefore(el, at || null);
      }
    });
    access.nodes.forEach(function (el, key) {
      if (seen.has(key)) return;
      access.nodes.delete(key);
      el.remove();
    });
    access.hasBox = hasBox;
    if (access.moved && !access.placing) {
      access.placing = setTimeout(function () {
        access.placing = 0;
        access.moved = false;
        const r2 = dd.canvas.getBoundingClientRect(),
          k2 = r2.width / dd.bw;
        for (const el of access.layer.children) if (el.ddRect) access.place(el, r2, k2);
      }, 200);
    }
    const box = dd.textBox;
    if (hasBox) {
      if (!dd.textOpen) dd.showBox(false);
    } else if (box.parentNode === access.layer) {
      if (document.activeElement === box) box.blur();
      box.style.display = 'none';
      document.body.appendChild(box);
      box.ddId = '';
      box.ddPlaced = false;
      box.ddRect = null;
    }
  },

  dd_access_announce: function (text) {
    const access = Module.dd.access;
    if (!access) return;
    const t = UTF8ToString(text);
    // A line like the last one is said again: the region is emptied first.
    access.live.textContent = '';
    setTimeout(function () {
      access.live.textContent = t;
    }, 60);
  },
});
