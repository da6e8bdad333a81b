// The save sequence of the save_stress writer, shared with the test that kills it: save number k of each
// file determines that file's whole contents, and a file read back names the one k it holds (or nothing
// when it matches no k, which would mean a torn or mixed save).
//
// prefs.json, save k (k >= 1): odd k sets "CurrentLevel" to (k + 1) / 2, even k sets "PlayerPseudo" to
// "P" + k / 2; a fixed 64 KiB text "pad" is set first, before save 1, so that every save writes a sizeable
// file. notifications.json, save u (u >= 1): u % 4 in 1..3 schedules one reminder titled with its id and a
// 4 KiB text, u % 4 == 0 cancels all; the one channel is registered first.
#pragma once

#include <optional>
#include <string>

#include "platform/store/FileNotificationCenter.h"
#include "platform/store/FilePreferenceStore.h"

namespace savestress {

inline const std::string& Pad() {
    static const std::string pad(64 * 1024, 'p');
    return pad;
}

inline std::string NoteText(int id) {
    return std::string(4096, 'n') + std::to_string(id);
}

inline platform::NotificationChannel Channel() {
    platform::NotificationChannel c;
    c.id = "stresschannel";
    c.name = "StressChannel";
    c.description = "save stress";
    return c;
}

// The pref save number a set of entries holds.
inline std::optional<int> PrefsIndex(const platform::FilePreferenceStore::Entries& entries) {
    int level = 0, pseudo = 0;
    if (auto it = entries.find("CurrentLevel"); it != entries.end()) {
        auto* v = std::get_if<int32_t>(&it->second);
        if (!v || *v < 1) return std::nullopt;
        level = *v;
    }
    if (auto it = entries.find("PlayerPseudo"); it != entries.end()) {
        auto* v = std::get_if<std::string>(&it->second);
        if (!v || v->size() < 2 || (*v)[0] != 'P') return std::nullopt;
        try {
            size_t used = 0;
            pseudo = std::stoi(v->substr(1), &used);
            if (used != v->size() - 1 || pseudo < 1) return std::nullopt;
        } catch (...) {
            return std::nullopt;
        }
    }
    if (level != pseudo && level != pseudo + 1) return std::nullopt;
    size_t expected = 1 + (level > 0) + (pseudo > 0);
    auto pad = entries.find("pad");
    if (pad == entries.end()) return entries.empty() ? std::optional<int>(0) : std::nullopt;
    auto* padText = std::get_if<std::string>(&pad->second);
    if (!padText || *padText != Pad() || entries.size() != expected) return std::nullopt;
    return level + pseudo;
}

// The notification save number a notifications state holds.
inline std::optional<int> NotificationsIndex(const platform::FileNotificationCenter::State& s) {
    if (s.channels.size() > 1) return std::nullopt;
    if (s.channels.size() == 1 && s.channels[0].id != Channel().id) return std::nullopt;
    const int used = s.nextId - 1;
    const int r = int(s.pending.size());
    if (r > 3 || used < r || (used - r) % 3 != 0) return std::nullopt;
    if (s.channels.empty() && used > 0) return std::nullopt;
    for (int i = 0; i < r; ++i) {
        const auto& p = s.pending[size_t(i)];
        const int id = s.nextId - r + i;
        if (p.id != id || p.notification.title != std::to_string(id) || p.notification.text != NoteText(id) ||
            p.channelId != Channel().id)
            return std::nullopt;
    }
    return 4 * ((used - r) / 3) + r;
}

}  // namespace savestress
