// The page around the game in the browser: the canvas, its size, the address's query and the console.
#pragma once

#include <optional>
#include <string>

namespace platform::web {

// Finds (or makes) the page's canvas and keeps it covering the whole viewport, at any size and
// orientation, with a backing store of the CSS size x devicePixelRatio (capped at 3), rounded.
void InitPage();
// Refits the canvas's CSS box if the viewport changed and returns the size in device pixels that the
// next frame is drawn at (the painter resizes the backing store to it when it draws).
void CanvasSize(int& widthPx, int& heightPx);
// Why the game is not seen: the page is hidden (another tab, a locked phone), or a touch screen is held
// sideways with the turn-your-phone cover over the game. A change of either wakes a resting page.
struct Unseen {
    bool hidden = false, sideways = false;
};
Unseen PageUnseen();
// True when the page's address has `?name=1` (or `name=true`, or a bare `name`).
bool QueryFlag(const char* name);
// Writes one line to the browser's console (console.log), as it is.
void ConsoleLine(const std::string& line);
// Reads and writes localStorage; a missing key or storage the browser refuses gives nullopt / false.
std::optional<std::string> StorageGet(const std::string& key);
bool StorageSet(const std::string& key, const std::string& value);
void StorageRemove(const std::string& key);
// A count that goes up each time another tab of the origin changes `key` (the page's `storage` event).
int StorageGeneration(const std::string& key);
// Asks the browser's lock manager for the lock named `key`; once granted, the page calls
// WebStorageSlot::RunQueued(`slotId`, true) inside it (or with false if the request fails). False when
// the browser has no lock manager. The first request also makes the page flush queued saves on pagehide.
bool StorageLock(const std::string& key, int slotId);

}  // namespace platform::web
