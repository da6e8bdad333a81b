// The bridge in the browser: the vibrator's calls mapped to navigator.vibrate where the browser offers
// it; everything else is accepted and does nothing.
#pragma once

#include "platform/JavaBridge.h"

namespace platform {

class WebJavaBridge final : public JavaBridge {
  public:
    JavaHandle FindClass(const std::string& className) override;
    JavaHandle GetStaticObjectField(JavaHandle cls, const std::string& field) override;
    JavaHandle CallObjectMethod(JavaHandle obj, const std::string& method, const std::string& arg) override;
    void CallVoidMethod(JavaHandle obj, const std::string& method) override;
    void CallVoidMethod(JavaHandle obj, const std::string& method, int64_t arg) override;
    void CallVoidMethod(JavaHandle obj, const std::string& method, const std::vector<int64_t>& pattern,
                        int32_t repeat) override;

  private:
    JavaHandle _next = 1;
};

}  // namespace platform
