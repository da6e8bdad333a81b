// The writer process of the crash-safety test: saves preferences and reminders in a loop, in the fixed
// sequence of SaveStressSequence.h, until it is killed.
// Usage: save_stress DATA_DIR. It first prints "ready P<k> N<u>" (the save numbers it found on disk),
// then "P<k>" or "N<u>" on standard output after each save that returned. It exits with status 3 when
// the files it finds do not match the sequence (a damaged or mixed save) and 4 when a save is refused.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "SaveStressSequence.h"
#include "platform/Log.h"

namespace {

void Say(const std::string& line) {
    std::string text = line + "\n";
    // One unbuffered write per line, so that the killer sees every save that returned.
    ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    (void)n;
}

// The file's text, or nothing when it does not exist.
std::optional<std::string> Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_stress DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    bool complained = false;
    platform::Log::SetQuietStderr(true);
    platform::Log::AddSink([&](std::string_view line) {
        complained = true;
        std::fprintf(stderr, "save_stress: %.*s\n", int(line.size()), line.data());
    });

    // Opening the stores clears what an interrupted save left behind and logs any damage.
    platform::FilePreferenceStore prefs(dir);
    platform::FileNotificationCenter notes(dir);
    if (complained) return 3;

    // Where the sequence stands, from the files as saved.
    platform::FilePreferenceStore::Entries entries;
    platform::FileNotificationCenter::State state;
    std::string error;
    std::vector<std::string> skipped;
    if (auto text = Slurp(prefs.FilePath());
        text && !platform::FilePreferenceStore::Parse(*text, entries, error, skipped))
        return 3;
    if (auto text = Slurp(notes.FilePath());
        text && !platform::FileNotificationCenter::Parse(*text, state, error, skipped))
        return 3;
    std::optional<int> k = savestress::PrefsIndex(entries);
    std::optional<int> u = savestress::NotificationsIndex(state);
    if (!k || !u || !skipped.empty()) return 3;

    if (!prefs.HasKey("pad") && !prefs.SetString("pad", savestress::Pad())) return 4;
    notes.RegisterChannel(savestress::Channel());
    Say("ready P" + std::to_string(*k) + " N" + std::to_string(*u));
    for (;;) {
        ++*k;
        bool ok = *k % 2 == 1 ? prefs.SetInt("CurrentLevel", (*k + 1) / 2)
                              : prefs.SetString("PlayerPseudo", "P" + std::to_string(*k / 2));
        if (!ok) return 4;
        Say("P" + std::to_string(*k));
        ++*u;
        if (*u % 4 == 0) {
            notes.CancelAll();
        } else {
            platform::Notification n;
            const int id = 3 * (*u / 4) + *u % 4;
            n.title = std::to_string(id);
            n.text = savestress::NoteText(id);
            n.fireTime = {2099, 1, 1, 9, 0, 0};
            if (notes.Schedule(n, savestress::Channel().id) != id) return 3;
        }
        if (complained) return 4;
        Say("N" + std::to_string(*u));
    }
}
