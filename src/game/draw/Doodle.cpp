// Doodles: their drawing form, the cleaning of typed words and the smoothing and simplifying of strokes.
#include "game/draw/Doodle.h"

#include <algorithm>
#include <cmath>

#include "engine/Utf8.h"
#include "game/content/DrawingAsset.h"
#include "game/core/DrawType.h"
#include "game/core/DrawTypeHelper.h"

namespace game {
namespace {

// Ramer-Douglas-Peucker over points[first..last]: marks the points that lie further than `tolerance`
// from the chord, recursively (an explicit stack: a long stroke never runs deep).
void MarkKept(const std::vector<engine::Vec2>& points, float tolerance, std::vector<bool>& keep) {
    // The first span is the whole stroke, so `points` must not be empty; the caller marks both
    // ends itself, and only inner points are marked here.
    std::vector<std::pair<size_t, size_t>> spans{{0, points.size() - 1}};
    while (!spans.empty()) {
        auto [first, last] = spans.back();
        spans.pop_back();
        if (last <= first + 1) continue;
        const engine::Vec2 a = points[first], b = points[last];
        const engine::Vec2 ab = b - a;
        const float len = glm::length(ab);
        float worst = -1.f;
        size_t at = first;
        for (size_t i = first + 1; i < last; ++i) {
            const engine::Vec2 ap = points[i] - a;
            // The cross product over the chord's length is the distance from the chord's line:
            // with a = (0,0), b = (10,0) and a point (4,3) it is |10*3 - 0*4| / 10 = 3. When both
            // ends meet, as in a closed loop, there is no line to measure from, so the distance to
            // `a` counts instead.
            const float d = len > 1e-4f ? std::abs(ab.x * ap.y - ab.y * ap.x) / len : glm::length(ap);
            if (d > worst) worst = d, at = i;
        }
        // The furthest point is kept and becomes an end of both halves; otherwise the chord stands
        // for the whole span and its inner points go.
        if (worst > tolerance) {
            keep[at] = true;
            spans.push_back({first, at});
            spans.push_back({at, last});
        }
    }
}

uint8_t ToGrid(float v) {
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

size_t Doodle::PointCount() const {
    size_t n = 0;
    for (const auto& s : strokes) n += s.size();
    return n;
}

std::shared_ptr<const DrawingAsset> Doodle::ToDrawing() const {
    auto drawing = std::make_shared<DrawingAsset>();
    drawing->word = word;
    drawing->duration = Seconds();
    for (const auto& stroke : strokes) {
        std::vector<engine::Vec2> points;
        points.reserve(stroke.size());
        for (DoodlePoint p : stroke) points.push_back({float(p.x), float(p.y)});
        if (!points.empty()) drawing->strokes.push_back(std::move(points));
    }
    return drawing;
}

std::string Doodle::CleanWord(std::string_view typed) {
    std::string clean = engine::utf8::Clean(typed, engine::utf8::TYPED_TEXT);
    size_t first = clean.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    size_t last = clean.find_last_not_of(' ');
    clean = clean.substr(first, last - first + 1);
    // The cut can fall just after a blank inside the word, so the end is trimmed once more.
    // Cleaning a cleaned word then changes nothing, which DoodleCode::Decode relies on when it
    // compares the two.
    clean = engine::utf8::Prefix(clean, MAX_WORD_CHARACTERS);
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    return clean;
}

int Doodle::CatalogueRow(std::string_view word) {
    // Only ASCII letters are folded; bytes of other characters must match exactly.
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return out;
    };
    const std::string w = lower(word);
    for (int32_t v = 0; v < DRAW_TYPE_COUNT; ++v)
        if (lower(DrawTypeHelper::GetLabelByDrawType(DrawType(v))) == w) return v;
    return -1;
}

std::vector<DoodleStroke> SimplifyStrokes(const std::vector<std::vector<engine::Vec2>>& raw,
                                          float tolerance) {
    std::vector<DoodleStroke> out;
    for (const auto& samples : raw) {
        if (samples.empty()) continue;
        // Smoothing: each inner point moves towards its neighbours' middle ([1 2 1] / 4), twice; the ends
        // stay where the pen went down and came up.
        std::vector<engine::Vec2> p = samples;
        for (int pass = 0; pass < 2 && p.size() > 2; ++pass) {
            std::vector<engine::Vec2> q = p;
            // Reads `p` and writes `q`, so each point sees its neighbours as they were before this
            // pass. A spike of x = 0, 8, 0 becomes 0, 4, 0 and then 0, 2, 0.
            for (size_t i = 1; i + 1 < p.size(); ++i) q[i] = (p[i - 1] + 2.f * p[i] + p[i + 1]) * 0.25f;
            p = std::move(q);
        }
        std::vector<bool> keep(p.size(), false);
        // A stroke of one sample has the same front and back and passes through as a single point.
        keep.front() = keep.back() = true;
        if (p.size() > 2) MarkKept(p, tolerance, keep);
        DoodleStroke stroke;
        for (size_t i = 0; i < p.size(); ++i) {
            if (!keep[i]) continue;
            DoodlePoint g{ToGrid(p[i].x), ToGrid(p[i].y)};
            // Rounding can put successive kept points on the same grid position; the repeat is
            // dropped, so a tap ends up as one point.
            if (stroke.empty() || !(stroke.back() == g)) stroke.push_back(g);
        }
        out.push_back(std::move(stroke));
    }
    return out;
}

}  // namespace game
