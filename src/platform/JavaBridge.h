// The bridge to the device's Java classes, reduced to the calls the vibrator needs.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// An opaque handle to a Java class or object; 0 is null.
using JavaHandle = int64_t;

// Thrown by a bridge call that the device cannot serve.
class JavaBridgeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class JavaBridge {
  public:
    virtual ~JavaBridge() = default;
    virtual JavaHandle FindClass(const std::string& className) = 0;
    virtual JavaHandle GetStaticObjectField(JavaHandle cls, const std::string& field) = 0;
    virtual JavaHandle CallObjectMethod(JavaHandle obj, const std::string& method,
                                        const std::string& arg) = 0;
    virtual void CallVoidMethod(JavaHandle obj, const std::string& method) = 0;
    virtual void CallVoidMethod(JavaHandle obj, const std::string& method, int64_t arg) = 0;
    virtual void CallVoidMethod(JavaHandle obj, const std::string& method,
                                const std::vector<int64_t>& pattern, int32_t repeat) = 0;
};

}  // namespace platform
