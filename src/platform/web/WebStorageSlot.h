// A document kept under one localStorage key of the page's origin. Other tabs of the game share it: a
// save reads the entry before it writes, and the page's `storage` event (another tab wrote the key)
// tells reads to pick the entry up again.
//
// Tabs run at once, so a save's read and write would interleave with another tab's. Where the browser
// has a lock manager (navigator.locks), a save is queued and runs inside the lock named after the key,
// granted to one tab at a time; the frame never waits for it. When the page is being hidden for good
// (pagehide), saves still waiting are written at once, unlocked, so that a closing tab keeps its changes.
// Without a lock manager (an old browser, a page that is not a secure context) saves are written at once.
#pragma once

#include <functional>
#include <string>

#include "platform/store/DocumentSlot.h"

namespace platform {

class WebStorageSlot final : public DocumentSlot {
  public:
    // Where refused saves of the page are reported.
    static constexpr const char* PLACE = "the browser's localStorage";

    explicit WebStorageSlot(std::string key);
    ~WebStorageSlot() override;
    WebStorageSlot(const WebStorageSlot&) = delete;
    WebStorageSlot& operator=(const WebStorageSlot&) = delete;

    std::string Name() const override { return "localStorage \"" + _key + "\""; }
    std::string Place() const override { return PLACE; }
    bool Compact() const override { return true; }
    // Saves reach Lock inside the key's lock where there is a lock manager (QueueSave); reads need none,
    // as a page runs on one thread and each localStorage call is whole.
    bool Lock(std::string&) override { return true; }
    void Unlock() override {}
    bool QueueSave(const std::function<void()>& save) override;
    bool MayHaveChanged() override;
    Reading Read() override;
    bool Write(const std::string& text, std::string& error) override;
    bool MoveAside(std::string& result) override;
    std::optional<std::string> CopyAside(const std::string& text) override;

    // Runs the save queued by the slot `id` (the lock manager granted its lock, or the page is being
    // hidden and it is written unlocked); nothing when that slot is gone or has nothing queued.
    static void RunQueued(int id, bool locked);
    // Runs every queued save at once, unlocked.
    static void FlushQueued();

  private:
    std::string AsideKey() const;

    std::string _key;
    int _id = 0;
    std::function<void()> _queued;  // the save waiting for the lock
    bool _requested = false;        // a lock request is out
    bool _inSave = false;           // a queued save is running: saves go on at once
    bool _seenOnce = false;
    int _seenGeneration = 0;
};

}  // namespace platform
