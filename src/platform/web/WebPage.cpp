// Canvas fitting, the address's query, the console and localStorage, through small EM_JS calls.
#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>

extern "C" void dd_page_init();

extern "C" void dd_page_canvas_size(int* out);

// Bit 1: the page is hidden; bit 2: a touch screen held sideways, under the turn-your-phone cover.
extern "C" int dd_page_unseen();

extern "C" int dd_page_query_flag(const char* name);

extern "C" void dd_page_console(const char* line);

// Returns a malloc'd copy of the value, or 0 when the key is absent or the storage refuses.
extern "C" char* dd_storage_get(const char* key);

extern "C" int dd_storage_set(const char* key, const char* value);

extern "C" void dd_storage_remove(const char* key);

// How many times another tab changed `key` (or cleared the storage); the listener starts with the first call.
extern "C" int dd_storage_generation(const char* key);

// 1 when the lock of `key` was asked for (dd_storage_locked(slot, ...) follows), 0 without a lock manager.
extern "C" int dd_storage_lock(const char* key, int slot);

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

Unseen PageUnseen() {
    const int bits = dd_page_unseen();
    return {(bits & 1) != 0, (bits & 2) != 0};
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

bool StorageLock(const std::string& key, int slotId) {
    return dd_storage_lock(key.c_str(), slotId) != 0;
}

}  // namespace platform::web
