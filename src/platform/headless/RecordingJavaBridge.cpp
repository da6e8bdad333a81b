// The headless Java bridge: hands out handles and records each call as text.
#include "platform/headless/RecordingJavaBridge.h"

namespace platform {

// Each bridge call puts itself into text and passes that to Check, which either throws
// JavaBridgeError or appends the text to `calls`. Handles come from one counter starting at 1, so
// classes, fields and objects never share a number, and the handle passed in is left out of the
// text. As Check runs before the counter moves, a failed call records nothing and uses up no
// handle.
void RecordingJavaBridge::Check(const std::string& what) {
    if (failAll) throw JavaBridgeError("Java bridge call failed: " + what);
    calls.push_back(what);
}

JavaHandle RecordingJavaBridge::FindClass(const std::string& className) {
    Check("FindClass(" + className + ")");
    return _next++;
}

JavaHandle RecordingJavaBridge::GetStaticObjectField(JavaHandle, const std::string& field) {
    Check("GetStaticObjectField(" + field + ")");
    return _next++;
}

JavaHandle RecordingJavaBridge::CallObjectMethod(JavaHandle, const std::string& method,
                                                 const std::string& arg) {
    Check("CallObjectMethod(" + method + "," + arg + ")");
    return _next++;
}

void RecordingJavaBridge::CallVoidMethod(JavaHandle, const std::string& method) {
    Check(method + "()");
}

void RecordingJavaBridge::CallVoidMethod(JavaHandle, const std::string& method, int64_t arg) {
    Check(method + "(" + std::to_string(arg) + ")");
}

void RecordingJavaBridge::CallVoidMethod(JavaHandle, const std::string& method,
                                         const std::vector<int64_t>& pattern, int32_t repeat) {
    // The pattern {0, 75} with repeat -1 becomes "vibrate([0,75],-1)" for the method "vibrate".
    std::string text = method + "([";
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (i) text += ",";
        text += std::to_string(pattern[i]);
    }
    Check(text + "]," + std::to_string(repeat) + ")");
}

}  // namespace platform
