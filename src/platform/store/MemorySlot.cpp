// A document slot in memory.
#include "platform/store/MemorySlot.h"

namespace platform {

// Keeps the text, a version counter and the documents set aside in a Shared that several slots can
// hold. Write and MoveAside raise the version, so MayHaveChanged turns true in the other slots
// until they read.
MemorySlot::MemorySlot(std::shared_ptr<Shared> shared, std::string name)
    : _shared(std::move(shared)), _name(std::move(name)) {}

DocumentSlot::Reading MemorySlot::Read() {
    _seenOnce = true;
    // Noted before the size check, so a refused document does not count as changed again.
    _seenVersion = _shared->version;
    Reading r;
    if (!_shared->text) return r;
    if (_shared->text->size() > MAX_BYTES) {
        r.kind = Reading::Kind::Unreadable;
        r.error = TooLargeToRead();
        return r;
    }
    r.kind = Reading::Kind::Text;
    r.text = *_shared->text;
    return r;
}

bool MemorySlot::Write(const std::string& text, std::string& error) {
    if (text.size() > MAX_WRITE_BYTES) {
        error = _name + TooLargeToWrite();
        return false;
    }
    _shared->text = text;
    _seenVersion = ++_shared->version;
    _seenOnce = true;
    return true;
}

std::string MemorySlot::AsideName() const {
    const std::string base = _name + ".corrupt-" + AsideStamp();
    std::string name = base;
    // With the base name taken, the next tries end in "-2", then "-3".
    for (int n = 2; _shared->aside.count(name) != 0; ++n) name = base + "-" + std::to_string(n);
    return name;
}

bool MemorySlot::MoveAside(std::string& result) {
    result = AsideName();
    _shared->aside[result] = _shared->text.value_or("");
    _shared->text.reset();
    // Taking the new version as seen keeps this slot's own move from looking like another's
    // change.
    _seenVersion = ++_shared->version;
    return true;
}

std::optional<std::string> MemorySlot::CopyAside(const std::string& text) {
    std::string name = AsideName();
    _shared->aside[name] = text;
    return name;
}

}  // namespace platform
