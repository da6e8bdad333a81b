// Canvas fitting, the address's query, the console and localStorage, through small EM_JS calls.
#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(void, dd_page_init, (), {
    const dd = Module.dd = Module.dd || {};
    let canvas = document.getElementById('game');
    if (!canvas) {
        canvas = document.createElement('canvas');
        canvas.id = 'game';
        document.body.appendChild(canvas);
    }
    dd.canvas = canvas;
    dd.ctx = canvas.getContext('2d', {alpha: false});
    dd.viewport = {w: 0, h: 0, dpr: 0};
    dd.bw = 1;
    dd.bh = 1;
    // The canvas covers the viewport, whatever its shape, at the screen's pixel density. Only the wanted
    // backing size is worked out here: the painter resizes the backing store when it next draws, so that
    // a frame with nothing to draw leaves the canvas alone.
    dd.fit = function() {
        const vw = window.innerWidth, vh = window.innerHeight;
        const dpr = Math.min(window.devicePixelRatio || 1, 3);
        const v = dd.viewport;
        if (vw === v.w && vh === v.h && dpr === v.dpr) return;
        v.w = vw;
        v.h = vh;
        v.dpr = dpr;
        const s = canvas.style;
        s.left = '0px';
        s.top = '0px';
        s.width = vw + 'px';
        s.height = vh + 'px';
        dd.bw = Math.max(1, Math.round(vw * dpr));
        dd.bh = Math.max(1, Math.round(vh * dpr));
    };
    dd.fit();
});

EM_JS(void, dd_page_canvas_size, (int* out), {
    const dd = Module.dd;
    dd.fit();
    HEAP32[out >> 2] = dd.bw;
    HEAP32[(out >> 2) + 1] = dd.bh;
});

EM_JS(int, dd_page_query_flag, (const char* name), {
    const v = new URLSearchParams(location.search).get(UTF8ToString(name));
    return v !== null && (v === "" || v === '1' || v === 'true') ? 1 : 0;
});

EM_JS(void, dd_page_console, (const char* line), { console.log(UTF8ToString(line)); });

// Returns a malloc'd copy of the value, or 0 when the key is absent or the storage refuses.
EM_JS(char*, dd_storage_get, (const char* key), {
    let v = null;
    try {
        v = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
        console.warn('localStorage is not available: ' + e);
    }
    if (v === null) return 0;
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

EM_JS(int, dd_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, dd_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});

// How many times another tab changed `key` (or cleared the storage); the listener starts with the first call.
EM_JS(int, dd_storage_generation, (const char* key), {
    const dd = Module.dd = Module.dd || {};
    if (!dd.storageChanges) {
        dd.storageChanges = {};
        dd.storageClears = 0;
        window.addEventListener('storage', (e) => {
            if (e.key === null) dd.storageClears++;
            else dd.storageChanges[e.key] = (dd.storageChanges[e.key] || 0) + 1;
        });
    }
    return dd.storageClears + (dd.storageChanges[UTF8ToString(key)] || 0);
});
// clang-format on

namespace platform::web {

void InitPage() {
    dd_page_init();
}

void CanvasSize(int& widthPx, int& heightPx) {
    int size[2] = {1, 1};
    dd_page_canvas_size(size);
    widthPx = size[0];
    heightPx = size[1];
}

bool QueryFlag(const char* name) {
    return dd_page_query_flag(name) != 0;
}

void ConsoleLine(const std::string& line) {
    dd_page_console(line.c_str());
}

std::optional<std::string> StorageGet(const std::string& key) {
    char* p = dd_storage_get(key.c_str());
    if (!p) return std::nullopt;
    std::string value(p);
    std::free(p);
    return value;
}

bool StorageSet(const std::string& key, const std::string& value) {
    return dd_storage_set(key.c_str(), value.c_str()) != 0;
}

void StorageRemove(const std::string& key) {
    dd_storage_remove(key.c_str());
}

int StorageGeneration(const std::string& key) {
    return dd_storage_generation(key.c_str());
}

}  // namespace platform::web
