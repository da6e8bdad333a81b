// The accessible layer: the view's nodes as one JSON text handed to the page's script, which keeps one
// element per node.
#include "platform/web/WebAccess.h"

#include <emscripten.h>

#include <cmath>
#include <cstdio>

#include "platform/Services.h"

extern "C" void dd_access_install();
extern "C" void dd_access_update(const char* json);
extern "C" void dd_access_announce(const char* text);

extern "C" {

// The page's prefers-reduced-motion, now and whenever it changes.
EMSCRIPTEN_KEEPALIVE void dd_access_reduced_motion(int reduced) {
    platform::GetServices().reducedMotion = reduced != 0;
}

}  // extern "C"

namespace platform {
namespace {

const char* RoleName(AccessRole r) {
    switch (r) {
        case AccessRole::Button:
            return "button";
        case AccessRole::Switch:
            return "switch";
        case AccessRole::TextBox:
            return "textbox";
        case AccessRole::Text:
            break;
    }
    return "text";
}

// Appends `s` as a JSON string (the game's texts are valid UTF-8: only quotes, backslashes and controls
// need escapes).
void Quoted(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    out += '"';
}

void Number(std::string& out, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", std::isfinite(v) ? v : 0.0);
    out += buf;
}

}  // namespace

WebAccess::WebAccess() {
    dd_access_install();
}

void WebAccess::Sync(const AccessView* view) {
    if (!view) return;
    if (view->version != _version) {
        _version = view->version;
        _json.clear();
        _json += '[';
        for (size_t i = 0; i < view->nodes.size(); ++i) {
            const AccessNode& n = view->nodes[i];
            if (i) _json += ',';
            // The id as a string: 64 bits do not fit a JavaScript number.
            _json += "{\"id\":\"";
            _json += std::to_string(n.id);
            _json += "\",\"role\":\"";
            _json += RoleName(n.role);
            _json += "\",\"name\":";
            Quoted(_json, n.name);
            _json += ",\"key\":";
            Quoted(_json, n.key);
            _json += n.checked ? ",\"checked\":true" : ",\"checked\":false";
            _json += n.focused ? ",\"focused\":true" : ",\"focused\":false";
            _json += ",\"rect\":[";
            Number(_json, n.rect.x);
            _json += ',';
            Number(_json, n.rect.y);
            _json += ',';
            Number(_json, n.rect.w);
            _json += ',';
            Number(_json, n.rect.h);
            _json += "]}";
        }
        _json += ']';
        dd_access_update(_json.c_str());
    }
    if (view->announcementId != _announcement) {
        _announcement = view->announcementId;
        dd_access_announce(view->announcement.c_str());
    }
}

}  // namespace platform
