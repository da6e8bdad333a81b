// A document slot over a localStorage entry.
#include "platform/web/WebStorageSlot.h"

#include "platform/web/WebPage.h"

namespace platform {

WebStorageSlot::WebStorageSlot(std::string key) : _key(std::move(key)) {
    // Starts listening for other tabs' writes before the first read.
    web::StorageGeneration(_key);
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
        r.error = "it is larger than 1 MiB";
        return r;
    }
    r.kind = Reading::Kind::Text;
    r.text = std::move(*text);
    return r;
}

bool WebStorageSlot::Write(const std::string& text, std::string& error) {
    if (text.size() > MAX_BYTES) {
        error = Name() + " would be larger than 1 MiB";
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
