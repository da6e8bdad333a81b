// The window's first size and place, and the file that remembers the last ones.
#include "platform/desktop/WindowPlace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace platform {
namespace {

// Larger than any display; a file claiming more is not ours.
constexpr int MAX_COORD = 1 << 16;

// The largest w:h client area whose frame fits in maxW x maxH, never larger than w x h.
void Shrink(int& w, int& h, int maxW, int maxH) {
    // The tighter ratio wins and 1.0 rules out growing: 1000 x 500 into 500 x 400 compares 0.5
    // with 0.8 and gives 500 x 250.
    const double scale = std::min({1.0, double(maxW) / double(w), double(maxH) / double(h)});
    if (scale < 1.0) {
        w = std::max(1, int(double(w) * scale));
        h = std::max(1, int(double(h) * scale));
    }
}

}  // namespace

WindowPlace FitWindow(const WindowPlace& usable, int w, int h, const WindowFrame& frame) {
    // Shrink divides by both, so neither may be zero.
    w = std::max(w, 1);
    h = std::max(h, 1);
    const int roomW = std::max(1, usable.w - frame.left - frame.right);
    const int roomH = std::max(1, usable.h - frame.top - frame.bottom);
    // With a usable 1920 x 1080 at 0,0 and a frame of only top 30, the room is 1920 x 1050: an 800
    // x 2100 request halves to 400 x 1050 and lands at 760,30.
    Shrink(w, h, roomW, roomH);
    WindowPlace p;
    p.w = w;
    p.h = h;
    p.x = usable.x + frame.left + (roomW - w) / 2;
    p.y = usable.y + frame.top + (roomH - h) / 2;
    return p;
}

std::optional<WindowPlace> PlaceOnDisplays(const WindowPlace& remembered, std::span<const WindowPlace> usable,
                                           const WindowFrame& frame, int minW, int minH) {
    if (remembered.w < minW || remembered.h < minH) return std::nullopt;
    const int cx = remembered.x + remembered.w / 2, cy = remembered.y + remembered.h / 2;
    for (const WindowPlace& u : usable) {
        // Right and bottom edges are exclusive, so of two displays side by side, a centre on the
        // shared edge belongs to the right one alone.
        if (cx < u.x || cy < u.y || cx >= u.x + u.w || cy >= u.y + u.h) continue;
        WindowPlace p = remembered;
        Shrink(p.w, p.h, std::max(1, u.w - frame.left - frame.right),
               std::max(1, u.h - frame.top - frame.bottom));
        // Shrinking can take the size below the minimum; the place is then given up without trying
        // the other displays.
        if (p.w < minW || p.h < minH) return std::nullopt;
        // Moved inside, frame and all, so that the title bar can be reached.
        p.x = std::clamp(p.x, u.x + frame.left, u.x + u.w - frame.right - p.w);
        // For a usable height of 1080 from 0, a top frame of 30 and a client height of 1000, y is
        // held to 30..80.
        p.y = std::clamp(p.y, u.y + frame.top, u.y + u.h - frame.bottom - p.h);
        return p;
    }
    return std::nullopt;
}

std::optional<WindowPlace> ReadWindowPlace(const std::filesystem::path& file) {
    // Opened without following a link and without blocking on a FIFO; only a small regular file reads.
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string text;
    // Checks the opened descriptor, not the path, so the file examined is the one read.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= 4096) {
        text.resize(size_t(st.st_size));
        ssize_t n = ::read(fd, text.data(), text.size());
        // A short read keeps what came, and a failed one leaves empty text, which the parse below
        // rejects.
        text.resize(n > 0 ? size_t(n) : 0);
    }
    ::close(fd);
    // With exceptions off, malformed text yields a discarded value, which is not an object.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    WindowPlace p;
    for (auto [key, out] : {std::pair{"x", &p.x}, {"y", &p.y}, {"w", &p.w}, {"h", &p.h}}) {
        auto it = doc.find(key);
        if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
        const auto v = it->get<long long>();
        // Checked while still wide, before the narrowing to int: 65536 passes, 65537 does not.
        if (v < -MAX_COORD || v > MAX_COORD) return std::nullopt;
        *out = int(v);
    }
    // Only the size must be positive; x and y may be negative, as on a display left of the origin.
    if (p.w <= 0 || p.h <= 0) return std::nullopt;
    return p;
}

bool WriteWindowPlace(const std::filesystem::path& file, const WindowPlace& place, std::string* error) {
    const std::string text =
        nlohmann::json{{"x", place.x}, {"y", place.y}, {"w", place.w}, {"h", place.h}}.dump() + "\n";
    // Kept in the same folder because rename cannot cross file systems.
    const std::filesystem::path tmp = file.string() + ".tmp";
    auto fail = [&](const std::string& what) {
        if (error) *error = "cannot save the window's place in " + file.string() + ": " + what;
        ::unlink(tmp.c_str());
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    // Saved because close may overwrite errno before the message is built.
    const int err = errno;
    if (::close(fd) != 0 || !written) return fail(std::strerror(written ? errno : err));
    // Until this succeeds the old file stays as it was.
    if (::rename(tmp.c_str(), file.c_str()) != 0) return fail(std::strerror(errno));
    return true;
}

}  // namespace platform
