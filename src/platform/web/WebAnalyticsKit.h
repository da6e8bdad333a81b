// Analytics in the browser: the game's start and finish events appended to a list in localStorage, each
// event the same object as a line of the desktop's analytics.jsonl. The list is read and written back
// inside the key's lock, as the other saves are (WebStorageSlot), so that tabs finishing at once keep
// every event.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/AnalyticsKit.h"
#include "platform/web/WebStorageSlot.h"

namespace platform {

class WebAnalyticsKit final : public AnalyticsKit {
  public:
    // Keeps at most the last `maxEvents` events.
    explicit WebAnalyticsKit(std::string storageKey = "DoodleDerby.analytics", size_t maxEvents = 500);

    void GameStarted(const std::string& levelNumber) override;
    void GameFinished(bool levelComplete, int score, const std::string& levelNumber,
                      const std::map<std::string, std::string>& properties) override;

  private:
    void Append(nlohmann::json event);
    // Appends the events not saved yet to the list as it is now.
    void Save();

    std::string _storageKey;
    size_t _maxEvents;
    WebStorageSlot _slot;
    std::vector<nlohmann::json> _unsaved;
};

}  // namespace platform
