// Where one stored document lives (a file, a localStorage entry, memory), as the stores see it: read
// and written whole, locked against other copies of the game while a save merges, moved aside when
// damaged.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

class DocumentSlot {
  public:
    // Larger documents are treated as damaged. The game's own are a few kilobytes.
    static constexpr std::uintmax_t MAX_BYTES = 4 * 1024 * 1024;
    // Larger ones are never written: a save that would pass it keeps the document as it was. Twice the
    // read limit, so that any document that could be read can be written back with a run's changes.
    static constexpr std::uintmax_t MAX_WRITE_BYTES = 2 * MAX_BYTES;

    // How long Lock waits for another copy of the game to let go of the slot.
    enum class LockWait {
        Once,       // one try: a change that cannot be saved now waits for a later save
        Bounded,    // up to LOCK_WAIT_MS while the document does not change (a stopped copy)
        UntilFree,  // as long as it takes (the last saves of a run), saying so once a second
    };

    struct Reading {
        enum class Kind { Missing, Text, Unreadable };
        Kind kind = Kind::Missing;
        std::string text;   // the document, for Text
        std::string error;  // why it cannot be read, for Unreadable
    };

    virtual ~DocumentSlot() = default;

    // The slot in log lines: `file /data/prefs.json`, `localStorage "DoodleDerby.prefs"`.
    virtual std::string Name() const = 0;
    // Where a refused save is reported, once for every slot there: "the data folder /data".
    virtual std::string Place() const = 0;
    // True for slots that keep documents on one line (localStorage), false for tab-indented files.
    virtual bool Compact() const { return false; }

    // How long Lock waits for another copy to let go of the slot while the document does not change (a
    // stopped copy); copies saving one after another extend it a few times.
    static constexpr int LOCK_WAIT_MS = 1000;

    // Keeps other copies of the game from saving the slot until Unlock. Best effort: a slot that cannot
    // be locked (a read-only folder, where no save can succeed either) goes on unlocked. False, with
    // `error` naming the lock and the reason, when another copy held it for longer than the wait allows
    // or the lock is not a plain file that could be replaced: a save must then be refused (reads may go
    // on, as saves replace the document whole).
    virtual bool Lock(std::string& error) = 0;
    virtual void Unlock() = 0;
    // How the next Lock waits; slots that never wait for another copy ignore it.
    void SetLockWait(LockWait wait) { _lockWait = wait; }

    // Slots whose lock another part of the system grants later (a browser's lock manager) take a save
    // here instead of making the caller wait: true when `save` will be called once the lock is held, and
    // Lock inside it holds that lock. A save already waiting covers the new changes too, so `save` is
    // kept only once. False when the save must go on now: the lock is held already, or the slot locks
    // in Lock itself.
    virtual bool QueueSave(const std::function<void()>& save) {
        (void)save;
        return false;
    }

    // A cheap hint that another copy may have written the slot since this one last read or wrote it.
    virtual bool MayHaveChanged() = 0;
    // The document as it is now.
    virtual Reading Read() = 0;
    // Replaces the document whole, atomically; false with `error` naming the slot and the reason.
    virtual bool Write(const std::string& text, std::string& error) = 0;

    // Moves the document aside as "<name>.corrupt-<local timestamp>"; `result` is the new name, or the
    // reason it could not be moved.
    virtual bool MoveAside(std::string& result) = 0;
    // Keeps a copy of `text` beside the document under such a name; returns it, or nothing.
    virtual std::optional<std::string> CopyAside(const std::string& text) = 0;

  protected:
    // "<local timestamp>" of an aside name, e.g. "20270103T091500".
    static std::string AsideStamp();
    // The reasons for a document over the limits: "it is larger than 4 MiB", " would be larger than 8
    // MiB, so the saved document is kept as it was".
    static std::string TooLargeToRead();
    static std::string TooLargeToWrite();

    LockWait _lockWait = LockWait::Bounded;
};

// Locks a slot for one scope; Held() tells whether saving is allowed.
class SlotLock {
  public:
    explicit SlotLock(DocumentSlot& slot) : _slot(slot) { _held = _slot.Lock(_error); }
    ~SlotLock() { _slot.Unlock(); }
    SlotLock(const SlotLock&) = delete;
    SlotLock& operator=(const SlotLock&) = delete;

    bool Held() const { return _held; }
    const std::string& Error() const { return _error; }

  private:
    DocumentSlot& _slot;
    bool _held = false;
    std::string _error;
};

}  // namespace platform
