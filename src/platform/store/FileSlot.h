// A document kept as one file of the data folder: read with a size cap, replaced atomically, locked with
// flock on "<name>.lock" beside it so that two copies of the game on one folder save one at a time.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <filesystem>

#include "platform/store/DocumentSlot.h"

namespace platform {

class FileSlot final : public DocumentSlot {
  public:
    // Creates the file's folder when it is missing.
    explicit FileSlot(std::filesystem::path path);
    ~FileSlot() override;
    FileSlot(const FileSlot&) = delete;
    FileSlot& operator=(const FileSlot&) = delete;

    const std::filesystem::path& Path() const { return _path; }

    std::string Name() const override;
    std::string Place() const override;
    // The first lock also clears what interrupted saves left behind (no save of another copy can be
    // under way while it is held).
    void Lock() override;
    void Unlock() override;
    bool MayHaveChanged() override;
    Reading Read() override;
    bool Write(const std::string& text, std::string& error) override;
    bool MoveAside(std::string& result) override;
    std::optional<std::string> CopyAside(const std::string& text) override;

  private:
    // What tells one version of the file from another: a save renames a new file into place.
    struct Identity {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        timespec mtime{}, ctime{};
        bool operator==(const Identity& o) const;
        // The identity of an existing file as stat or fstat describes it.
        static Identity Of(const struct stat& st);
    };
    Identity Current() const;
    std::filesystem::path AsidePath() const;

    std::filesystem::path _path;
    std::filesystem::path _lockPath;
    int _lockFd = -1;
    bool _locked = false;
    bool _cleaned = false;
    bool _seenOnce = false;
    Identity _seen;
};

}  // namespace platform
