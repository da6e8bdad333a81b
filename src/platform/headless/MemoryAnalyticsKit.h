// An analytics kit that keeps the events in memory, for tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/AnalyticsKit.h"

namespace platform {

class MemoryAnalyticsKit final : public AnalyticsKit {
  public:
    struct Event {
        std::string op;  // "start" or "finish"
        std::string level;
        bool complete = false;
        int score = 0;
        std::map<std::string, std::string> properties;
    };
    void GameStarted(const std::string& level) override { events.push_back({"start", level, false, 0, {}}); }
    void GameFinished(bool complete, int score, const std::string& level,
                      const std::map<std::string, std::string>& props) override {
        events.push_back({"finish", level, complete, score, props});
    }
    std::vector<Event> events;
};

}  // namespace platform
