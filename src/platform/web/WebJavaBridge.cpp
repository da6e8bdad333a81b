// navigator.vibrate behind the bridge's vibrator calls.
#include "platform/web/WebJavaBridge.h"

#include <emscripten.h>

#include <algorithm>

// Takes a list of durations (on, off, on, ...) in milliseconds; [0] stops.
extern "C" void dd_vibrate(const int32_t* ms, int count);

namespace platform {
namespace {

int32_t Ms(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, 0, 10000));
}

}  // namespace

JavaHandle WebJavaBridge::FindClass(const std::string&) {
    return _next++;
}
JavaHandle WebJavaBridge::GetStaticObjectField(JavaHandle, const std::string&) {
    return _next++;
}
JavaHandle WebJavaBridge::CallObjectMethod(JavaHandle, const std::string&, const std::string&) {
    return _next++;
}

void WebJavaBridge::CallVoidMethod(JavaHandle, const std::string& method) {
    if (method == "cancel") {
        int32_t stop = 0;
        dd_vibrate(&stop, 1);
    }
}

void WebJavaBridge::CallVoidMethod(JavaHandle, const std::string& method, int64_t arg) {
    if (method != "vibrate") return;
    int32_t ms = Ms(arg);
    dd_vibrate(&ms, 1);
}

// The device's pattern starts with a pause; the browser's starts with a buzz, hence the leading 0.
// A repeating pattern is played once: browsers have no repeat.
void WebJavaBridge::CallVoidMethod(JavaHandle, const std::string& method, const std::vector<int64_t>& pattern,
                                   int32_t) {
    if (method != "vibrate" || pattern.empty()) return;
    std::vector<int32_t> list{0};
    for (int64_t v : pattern) list.push_back(Ms(v));
    dd_vibrate(list.data(), int(list.size()));
}

}  // namespace platform
