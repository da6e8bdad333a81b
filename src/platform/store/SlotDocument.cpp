// Reading, quarantining and merging saves of one stored document.
#include "platform/store/SlotDocument.h"

#include <exception>

#include "platform/Log.h"
#include "platform/store/ExitWait.h"
#include "platform/store/SaveRefusal.h"

namespace platform {

namespace {

// Log lines stay printable ASCII even when the reason quotes bytes of a damaged document.
std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) out.push_back(c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?');
    return out;
}

// Items named in the line about a partly readable document; the rest are counted.
constexpr size_t NAMED_SKIPPED = 8;

}  // namespace

SlotDocument::SlotDocument(std::unique_ptr<DocumentSlot> slot, Naming naming, Load load,
                           std::function<void()> clear, std::function<void()> save)
    : _slot(std::move(slot)),
      _naming(std::move(naming)),
      _load(std::move(load)),
      _clear(std::move(clear)),
      _save(std::move(save)) {}

void SlotDocument::Open() {
    // A lock that cannot be had still lets the document be read: saves replace it whole.
    SlotLock lock(*_slot);
    Pick(lock);
}

void SlotDocument::Refresh() {
    if (!_opened || !_slot->MayHaveChanged()) return;
    _slot->SetLockWait(Wait());
    SlotLock lock(*_slot);
    _lockBusy = !lock.Held();
    Pick(lock);
}

DocumentSlot::LockWait SlotDocument::Wait() const {
    if (_finishing) return DocumentSlot::LockWait::UntilFree;
    return _lockBusy ? DocumentSlot::LockWait::Once : DocumentSlot::LockWait::Bounded;
}

void SlotDocument::RetryIfDue() {
    if (!_unsaved) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < _nextRetry) return;
    _nextRetry = now + std::chrono::seconds(1);
    _save();
}

void SlotDocument::Close() {
    _closing = true;
    // The last save waits for the lock once more, whatever the saves before it found.
    _lockBusy = false;
}

void SlotDocument::ReportIfLost() {
    if (!_unsaved) return;
    Log::Write("Lost: " + _naming.what + " changed in this run could not be saved in " + _slot->Name() +
               " (" + _lastError + ")");
}

bool SlotDocument::Finish() {
    Close();
    if (!_unsaved) return true;
    ExitWait wait;
    _finishing = true;
    _lastError.clear();
    _save();
    _finishing = false;
    ReportIfLost();
    _lostAtFinish = _unsaved;
    return !_unsaved;
}

SlotDocument::Outcome SlotDocument::Commit(const std::function<std::string()>& text) {
    std::string error;
    bool saved = false;
    try {
        // The frame goes on; reads see the store's changes until the save runs under the lock.
        if (!_closing && _slot->QueueSave(_save)) return Outcome::Queued;
        _slot->SetLockWait(Wait());
        SlotLock lock(*_slot);
        _lockBusy = !lock.Held();
        if (lock.Held()) {
            Pick(lock);
            std::string merged = text();
            saved = _slot->Write(merged, error);
            if (saved) _lastText = std::move(merged);
        } else {
            // The changes stay with the store; the next save tries again.
            error = lock.Error();
        }
    } catch (const std::exception& e) {
        // Only allocation can throw here; the store keeps its changes either way.
        error = e.what();
    }
    _unsaved = !saved;
    if (!saved) {
        _lastError = error;
        SaveRefusal::Report(_slot->Place(), error);
    }
    return saved ? Outcome::Saved : Outcome::Refused;
}

void SlotDocument::Pick(const SlotLock& lock) {
    const bool first = !_opened;
    _opened = true;
    DocumentSlot::Reading r = _slot->Read();
    switch (r.kind) {
        case DocumentSlot::Reading::Kind::Missing:
            _lastUnreadable.clear();
            if (!first && !_lastText) return;
            _lastText.reset();
            _clear();
            return;
        case DocumentSlot::Reading::Kind::Unreadable:
            if (r.error == _lastUnreadable) return;
            _lastText.reset();
            _lastUnreadable = r.error;
            MoveAside(r.error, lock);
            return;
        case DocumentSlot::Reading::Kind::Text:
            break;
    }
    _lastUnreadable.clear();
    if (_lastText && *_lastText == r.text) return;
    _lastText = r.text;
    std::string error;
    std::vector<std::string> skipped;
    if (!_load(r.text, error, skipped)) {
        MoveAside(error, lock);
        return;
    }
    _loadedAny = true;
    if (!skipped.empty()) ReportSkipped(r.text, skipped);
}

void SlotDocument::MoveAside(const std::string& reason, const SlotLock& lock) {
    std::string head = "Damaged " + _naming.what + " " + _slot->Name() + " (" + Printable(reason) + ")";
    // A copy that read a good document before keeps those values; a fresh start has only defaults.
    const char* tail = _loadedAny ? "keeping the values read before" : "starting from defaults";
    std::string result = lock.Error();
    // Without the lock another copy may be replacing the file right now: it stays where it is.
    if (lock.Held() && _slot->MoveAside(result)) {
        _lastText.reset();
        _lastUnreadable.clear();
        Log::Write(head + ": kept as " + result + ", " + tail);
    } else {
        Log::Write(head + ", and it could not be moved aside (" + result + "): " + tail);
    }
}

void SlotDocument::ReportSkipped(const std::string& text, const std::vector<std::string>& skipped) {
    // The next save drops what was left out, so the document as it was is kept beside it.
    std::optional<std::string> copy = _slot->CopyAside(text);
    std::string line = _naming.title + " " + _slot->Name() + ": left out " + std::to_string(skipped.size()) +
                       " malformed " + (skipped.size() == 1 ? _naming.item : _naming.items) + " (";
    for (size_t i = 0; i < skipped.size() && i < NAMED_SKIPPED; ++i) line += (i ? "; " : "") + skipped[i];
    if (skipped.size() > NAMED_SKIPPED)
        line += "; and " + std::to_string(skipped.size() - NAMED_SKIPPED) + " more";
    line += copy ? "); a copy as it was is kept as " + *copy : "); no copy of it could be kept";
    Log::Write(line);
}

std::string SlotDocument::Dump(const nlohmann::json& doc) const {
    std::string compact = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (_slot->Compact()) return compact;
    std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    // A document must stay readable: over the read limit indented, it is written on one line.
    if (text.size() > DocumentSlot::MAX_BYTES) return compact + "\n";
    return text;
}

bool SlotDocument::Parse(const std::string& text, nlohmann::json& out, std::string& error) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = "the file is empty";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        std::string what = e.what();
        size_t close = what.find("] ");
        error = close == std::string::npos ? what : what.substr(close + 2);
        return false;
    }
}

bool SlotDocument::ParseVersioned(const std::string& text, int formatVersion, nlohmann::json& doc,
                                  std::string& error) {
    if (!Parse(text, doc, error)) return false;
    if (!doc.is_object()) return error = "the top level is not an object", false;
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) return error = "no integer \"version\"", false;
    if (*version != formatVersion) return error = "unknown version " + version->dump(), false;
    return true;
}

}  // namespace platform
