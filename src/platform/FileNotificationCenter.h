// The notification centre of the desktop and headless builds: channels and pending reminders kept in
// notifications.json in the data folder, saved atomically after every change.
//
// File form: {"version": 1, "nextId": 6, "channels": [{"id": .., "name": .., ...}],
//             "pending": [{"id": 1, "channel": .., "title": .., "text": .., "at": "2027-01-03T09:15:00",
//             ..}]}.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/JsonDataFile.h"
#include "platform/NotificationCenter.h"

namespace platform {

class FileNotificationCenter final : public NotificationCenter {
  public:
    static constexpr int FORMAT_VERSION = 1;

    // Everything a notifications file holds.
    struct State {
        std::vector<NotificationChannel> channels;
        std::vector<PendingNotification> pending;
        int nextId = 1;
    };

    // Loads `dataDir`/notifications.json, creating the folder when missing. A damaged file is moved
    // aside and logged; the centre then starts empty. Never throws on bad data.
    explicit FileNotificationCenter(const std::filesystem::path& dataDir);

    std::vector<NotificationChannel> Channels() const override { return _state.channels; }
    // Registering an id again replaces that channel's settings.
    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const Notification& n, const std::string& channelId) override;
    void CancelAll() override;
    // Sorted by fire time, then by id.
    std::vector<PendingNotification> Pending() const override;

    const std::filesystem::path& FilePath() const { return _file.Path(); }

    // The pending reminders as text for the command line: one line each, in time order, or a line
    // saying there are none.
    static std::string FormatPending(const std::vector<PendingNotification>& pending);

    // Reads the text of a notifications file. False with `error` set when the file as a whole is
    // unusable; channels and notifications of a wrong shape are left out and described in `skipped`.
    static bool Parse(const std::string& text, State& state, std::string& error,
                      std::vector<std::string>& skipped);
    static nlohmann::json ToJson(const State& state);

  private:
    void Save();

    JsonDataFile _file;
    State _state;
};

}  // namespace platform
