// The analytics kit of the desktop and headless builds: one JSON line per event appended to
// analytics.jsonl in the data folder, e.g. {"op":"start","level":"1"} and
// {"op":"finish","complete":true,"score":1,"level":"1","properties":{}}.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/AnalyticsKit.h"

namespace platform {

class FileAnalyticsKit final : public AnalyticsKit {
  public:
    // Creates `dataDir` when it is missing; the file is created by the first event.
    explicit FileAnalyticsKit(const std::filesystem::path& dataDir);

    void GameStarted(const std::string& levelNumber) override;
    void GameFinished(bool levelComplete, int score, const std::string& levelNumber,
                      const std::map<std::string, std::string>& properties = {}) override;

    const std::filesystem::path& FilePath() const { return _path; }

  private:
    // Appends one line; a failure is reported through SaveRefusal (once per folder and run) and otherwise
    // ignored.
    void Append(const std::string& line);
    // Appends to a new file of the folder's own in place of the one open as `fd`, which is linked from
    // elsewhere too; false with `error` when it cannot.
    bool AppendToACopy(int fd, const std::string& line, std::string& error);

    std::filesystem::path _path;
};

}  // namespace platform
