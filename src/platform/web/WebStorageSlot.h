// A document kept under one localStorage key of the page's origin. Other tabs of the game share it: a
// save reads the entry before it writes, and the page's `storage` event (another tab wrote the key)
// tells reads to pick the entry up again.
#pragma once

#include <string>

#include "platform/store/DocumentSlot.h"

namespace platform {

class WebStorageSlot final : public DocumentSlot {
  public:
    // Where refused saves of the page are reported.
    static constexpr const char* PLACE = "the browser's localStorage";

    explicit WebStorageSlot(std::string key);

    std::string Name() const override { return "localStorage \"" + _key + "\""; }
    std::string Place() const override { return PLACE; }
    bool Compact() const override { return true; }
    // A page runs on one thread, and each localStorage call is whole: nothing to lock.
    bool Lock(std::string&) override { return true; }
    void Unlock() override {}
    bool MayHaveChanged() override;
    Reading Read() override;
    bool Write(const std::string& text, std::string& error) override;
    bool MoveAside(std::string& result) override;
    std::optional<std::string> CopyAside(const std::string& text) override;

  private:
    std::string AsideKey() const;

    std::string _key;
    bool _seenOnce = false;
    int _seenGeneration = 0;
};

}  // namespace platform
