// Headless Java bridge: hands out handles and records every call as text, e.g. "vibrate(75)".
#pragma once

#include <string>
#include <vector>

#include "platform/JavaBridge.h"

namespace platform {

class RecordingJavaBridge final : public JavaBridge {
  public:
    JavaHandle FindClass(const std::string& className) override;
    JavaHandle GetStaticObjectField(JavaHandle cls, const std::string& field) override;
    JavaHandle CallObjectMethod(JavaHandle obj, const std::string& method, const std::string& arg) override;
    void CallVoidMethod(JavaHandle obj, const std::string& method) override;
    void CallVoidMethod(JavaHandle obj, const std::string& method, int64_t arg) override;
    void CallVoidMethod(JavaHandle obj, const std::string& method, const std::vector<int64_t>& pattern,
                        int32_t repeat) override;

    std::vector<std::string> calls;
    bool failAll = false;  // every call throws JavaBridgeError, to test the callers' guards

  private:
    JavaHandle _next = 1;
    void Check(const std::string& what);
};

}  // namespace platform
