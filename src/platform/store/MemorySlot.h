// A document kept in memory, for tests and simulations. Slots made from one Shared hold one document, the
// way two copies of the game hold one file, so that merging can be tried without a disk.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/store/DocumentSlot.h"

namespace platform {

class MemorySlot final : public DocumentSlot {
  public:
    struct Shared {
        std::optional<std::string> text;           // nothing until the first write
        uint64_t version = 0;                      // goes up with every write
        std::map<std::string, std::string> aside;  // documents moved or copied aside, by name
    };

    explicit MemorySlot(std::shared_ptr<Shared> shared = std::make_shared<Shared>(),
                        std::string name = "memory");

    const std::shared_ptr<Shared>& Document() const { return _shared; }

    std::string Name() const override { return _name; }
    std::string Place() const override { return "memory"; }
    bool Lock(std::string&) override { return true; }
    void Unlock() override {}
    bool MayHaveChanged() override { return !_seenOnce || _seenVersion != _shared->version; }
    Reading Read() override;
    bool Write(const std::string& text, std::string& error) override;
    bool MoveAside(std::string& result) override;
    std::optional<std::string> CopyAside(const std::string& text) override;

  private:
    std::string AsideName() const;

    std::shared_ptr<Shared> _shared;
    std::string _name;
    bool _seenOnce = false;
    uint64_t _seenVersion = 0;
};

}  // namespace platform
