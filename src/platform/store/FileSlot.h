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
    enum class Access {
        ReadWrite,  // creates the folder when it is missing, locks, saves, moves damaged files aside
        ReadOnly,   // only reads: creates, locks, writes and moves nothing
    };

    explicit FileSlot(std::filesystem::path path, Access access = Access::ReadWrite);
    ~FileSlot() override;
    FileSlot(const FileSlot&) = delete;
    FileSlot& operator=(const FileSlot&) = delete;

    const std::filesystem::path& Path() const { return _path; }

    std::string Name() const override;
    std::string Place() const override;
    // The first lock also clears what interrupted saves left behind (no save of another copy can be
    // under way while it is held). Whatever stands in the lock file's place that is not a regular file
    // is moved aside first, so that locking can never be switched off.
    bool Lock(std::string& error) override;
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
    // Opens (making it when missing) the lock file; true with no descriptor in a folder where nothing
    // can be made, false with `error` when what is there cannot be made a lock.
    bool OpenLock(std::string& error);
    // Takes the open lock, waiting as the slot's LockWait says.
    bool TakeLock(std::string& error);
    std::filesystem::path AsidePath() const;

    std::filesystem::path _path;
    std::filesystem::path _lockPath;
    bool _readOnly = false;
    int _lockFd = -1;
    bool _locked = false;
    bool _cleaned = false;
    bool _seenOnce = false;
    Identity _seen;
};

}  // namespace platform
