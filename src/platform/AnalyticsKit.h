// The publisher's analytics kit: game started and game finished.
#pragma once

#include <map>
#include <string>

namespace platform {

class AnalyticsKit {
  public:
    virtual ~AnalyticsKit() = default;
    virtual void GameStarted(const std::string& levelNumber) = 0;
    virtual void GameFinished(bool levelComplete, int score, const std::string& levelNumber,
                              const std::map<std::string, std::string>& properties = {}) = 0;
};

}  // namespace platform
