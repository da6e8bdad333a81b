// One file of the data folder that a store keeps whole: read with a size cap, moved aside when damaged,
// saved atomically, a refused save reported once per run and folder. Shared by the file-backed stores.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace platform {

class JsonDataFile {
  public:
    // Larger files are treated as damaged, and documents this large are never written.
    static constexpr std::uintmax_t MAX_BYTES = 1024 * 1024;

    // `what` names the contents in log lines ("preferences").
    JsonDataFile(std::filesystem::path path, std::string what);

    const std::filesystem::path& Path() const { return _path; }

    // The whole file, or nothing when it is missing (quietly) or cannot be read (moved aside and
    // logged). Creates the folder when it is missing and removes leftovers of interrupted saves.
    std::optional<std::string> Read();
    // Moves the file aside as "<name>.corrupt-<local timestamp>" and logs one line with `reason`.
    void MoveAside(const std::string& reason);
    // Keeps a copy of `text` (the file as read) as "<name>.corrupt-<local timestamp>" beside it, for a
    // file that loaded only in part; returns the copy's file name, or nothing when it cannot be written.
    std::optional<std::string> CopyAside(const std::string& text);
    // Saves `doc` atomically. A failure returns false and is logged through SaveRefusal (once per
    // folder and run).
    bool Save(const nlohmann::json& doc);

    // Parses `text` as one JSON document; false with a one-line reason on anything else.
    static bool Parse(const std::string& text, nlohmann::json& out, std::string& error);
    // Parse, then checks that the document is an object whose integer "version" is `formatVersion`.
    static bool ParseVersioned(const std::string& text, int formatVersion, nlohmann::json& out, std::string& error);

  private:
    std::filesystem::path _path;
    std::filesystem::path AsidePath() const;

    std::string _what;
};

}  // namespace platform
