// A document slot over a localStorage entry.
#include "platform/web/WebStorageSlot.h"

#include <emscripten.h>

#include <map>
#include <vector>

#include "platform/web/WebPage.h"

namespace platform {

namespace {

// The slots of the page, by id, for the lock manager's callbacks (which may come after a slot is gone).
std::map<int, WebStorageSlot*>& Slots() {
    static std::map<int, WebStorageSlot*> slots;
    return slots;
}
int nextSlotId = 1;

}  // namespace

WebStorageSlot::WebStorageSlot(std::string key) : _key(std::move(key)), _id(nextSlotId++) {
    // Starts listening for other tabs' writes before the first read.
    web::StorageGeneration(_key);
    Slots()[_id] = this;
}

WebStorageSlot::~WebStorageSlot() {
    Slots().erase(_id);
}

bool WebStorageSlot::QueueSave(const std::function<void()>& save) {
    if (_inSave || !save) return false;
    if (_requested) return true;
    _queued = save;
    if (!web::StorageLock(_key, _id)) {
        _queued = nullptr;
        return false;
    }
    _requested = true;
    return true;
}

void WebStorageSlot::RunQueued(int id, bool locked) {
    auto found = Slots().find(id);
    if (found == Slots().end()) return;
    WebStorageSlot& slot = *found->second;
    // A grant that comes after the page flushed its saves unlocked finds nothing left to do.
    if (locked && !slot._requested) return;
    if (!slot._queued) return;
    // Taken first: the save may end the slot's store, and what it saves later queues anew.
    std::function<void()> save = std::move(slot._queued);
    slot._queued = nullptr;
    slot._requested = false;
    slot._inSave = true;
    try {
        save();
    } catch (...) {
        // The stores catch their own errors; nothing may return to the page's JavaScript as an exception.
    }
    if (auto again = Slots().find(id); again != Slots().end()) again->second->_inSave = false;
}

void WebStorageSlot::FlushQueued() {
    std::vector<int> ids;
    for (const auto& [id, slot] : Slots()) {
        if (slot->_queued) ids.push_back(id);
    }
    for (int id : ids) RunQueued(id, false);
}

bool WebStorageSlot::MayHaveChanged() {
    return !_seenOnce || web::StorageGeneration(_key) != _seenGeneration;
}

DocumentSlot::Reading WebStorageSlot::Read() {
    _seenOnce = true;
    _seenGeneration = web::StorageGeneration(_key);
    Reading r;
    // Storage the browser refuses reads as nothing saved; the first save reports it.
    std::optional<std::string> text = web::StorageGet(_key);
    if (!text) return r;
    if (text->size() > MAX_BYTES) {
        r.kind = Reading::Kind::Unreadable;
        r.error = TooLargeToRead();
        return r;
    }
    r.kind = Reading::Kind::Text;
    r.text = std::move(*text);
    return r;
}

bool WebStorageSlot::Write(const std::string& text, std::string& error) {
    if (text.size() > MAX_WRITE_BYTES) {
        error = Name() + TooLargeToWrite();
        return false;
    }
    if (web::StorageSet(_key, text)) return true;
    error = "the browser refused to save " + Name() + ": storage full or disabled";
    return false;
}

std::string WebStorageSlot::AsideKey() const {
    const std::string base = _key + ".corrupt-" + AsideStamp();
    std::string key = base;
    for (int n = 2; web::StorageGet(key); ++n) key = base + "-" + std::to_string(n);
    return key;
}

bool WebStorageSlot::MoveAside(std::string& result) {
    std::optional<std::string> text = web::StorageGet(_key);
    const std::string aside = AsideKey();
    if (!web::StorageSet(aside, text.value_or(""))) {
        result = "the browser refused to keep a copy";
        return false;
    }
    web::StorageRemove(_key);
    result = aside;
    return true;
}

std::optional<std::string> WebStorageSlot::CopyAside(const std::string& text) {
    const std::string aside = AsideKey();
    if (!web::StorageSet(aside, text)) return std::nullopt;
    return aside;
}

}  // namespace platform

extern "C" {

// The lock manager granted the lock of slot `id` (`locked`), or refused the request: its queued save runs,
// inside the lock or unlocked.
EMSCRIPTEN_KEEPALIVE void dd_storage_locked(int id, int locked) {
    platform::WebStorageSlot::RunQueued(id, locked != 0);
}

// The page is being hidden, maybe for good: saves still waiting for their lock are written now.
EMSCRIPTEN_KEEPALIVE void dd_storage_flush() {
    platform::WebStorageSlot::FlushQueued();
}

}  // extern "C"
