// One file of the data folder that a store keeps whole: read with a size cap, moved aside when damaged,
// saved atomically, a refused save reported once per run. Shared by the file-backed stores.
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

    // `what` names the contents in log lines ("preferences"); `refusedNote` ends the line logged when
    // a save is refused (what happens to the data instead).
    JsonDataFile(std::filesystem::path path, std::string what, std::string refusedNote);

    const std::filesystem::path& Path() const { return _path; }

    // The whole file, or nothing when it is missing (quietly) or cannot be read (moved aside and
    // logged). Creates the folder when it is missing and removes leftovers of interrupted saves.
    std::optional<std::string> Read();
    // Moves the file aside as "<name>.corrupt-<local timestamp>" and logs one line with `reason`.
    void MoveAside(const std::string& reason);
    // Saves `doc` atomically. A failure logs one line the first time in the run and returns false.
    bool Save(const nlohmann::json& doc);

    // Parses `text` as one JSON document; false with a one-line reason on anything else.
    static bool Parse(const std::string& text, nlohmann::json& out, std::string& error);

  private:
    std::filesystem::path _path;
    std::string _what, _refusedNote;
    bool _reportedRefusal = false;
};

}  // namespace platform
