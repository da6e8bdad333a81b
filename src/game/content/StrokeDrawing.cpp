// Stroke drawing: ink lengths and the partial polyline drawn each frame.
#include "game/content/StrokeDrawing.h"

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"

namespace game {

// Measures a drawing once, then paints as much of it as the current share of ink allows.
// SetDrawing stores a running length for each point, the total and the ink's bounds. Progress
// turns the override or the animator's time into a share, and Draw multiplies it by the total and
// walks the strokes in order until the running length passes the result. The lengths are indexed
// in step with the strokes, so both must be replaced together.
void StrokeDrawing::SetDrawing(std::shared_ptr<const DrawingAsset> drawing) {
    _drawing = std::move(drawing);
    _cumulative.clear();
    _totalLength = 0.f;
    // The bounds start inverted, so a drawing without points leaves them inverted and Draw keeps
    // to the whole grid.
    _inkMin = engine::Vec2{DrawingAsset::GRID};
    _inkMax = engine::Vec2{0.f};
    size_t longest = 0;
    if (_drawing) {
        _cumulative.reserve(_drawing->strokes.size());
        for (const auto& stroke : _drawing->strokes) {
            std::vector<float> lengths(stroke.size());
            for (size_t i = 0; i < stroke.size(); ++i) {
                // The jump between strokes adds nothing: strokes of length 30 and 10 give {0, 30}
                // and {30, 40}.
                if (i > 0) _totalLength += glm::length(stroke[i] - stroke[i - 1]);
                lengths[i] = _totalLength;
                _inkMin = glm::min(_inkMin, stroke[i]);
                _inkMax = glm::max(_inkMax, stroke[i]);
            }
            _cumulative.push_back(std::move(lengths));
            longest = std::max(longest, stroke.size());
        }
    }
    _scratch.clear();
    _scratch.reserve(longest * 2);
}

float StrokeDrawing::Progress() const {
    if (shareOverride >= 0.f) return std::min(shareOverride, 1.f);
    const engine::Element* e = GetElement();
    const auto* animator = e ? e->GetComponent<engine::Animator>() : nullptr;
    if (!animator) return 1.f;
    // With inkEnd 0.5, a time of 0.25 gives half the ink. An inkEnd of 0 or less shows everything
    // at once and avoids the division.
    const float t = inkEnd > 0.f ? animator->NormalizedTime() / inkEnd : 1.f;
    return std::clamp(t, 0.f, 1.f);
}

void StrokeDrawing::Draw(engine::DrawContext& ctx, const platform::RectF& px) {
    if (!_drawing || _drawing->strokes.empty() || color.a <= 0.001f) return;
    const float share = Progress();
    if (share <= 0.f) return;
    const bool complete = share >= 1.f;
    const float reached = share * _totalLength;

    // The square grid centred in the rectangle, or the ink's own bounds when fitting to the ink.
    engine::Vec2 lo{0.f}, size{DrawingAsset::GRID};
    if (fitToInk && _inkMax.x >= _inkMin.x) {
        lo = _inkMin;
        // At least one grid unit each way keeps the scale finite for a lone dot or a straight
        // line.
        size = glm::max(_inkMax - _inkMin, engine::Vec2{1.f});
    }
    const float scale = std::min(px.w / size.x, px.h / size.y);
    const float ox = px.x + (px.w - size.x * scale) * 0.5f - lo.x * scale;
    const float oy = px.y + (px.h - size.y * scale) * 0.5f - lo.y * scale;
    const float width = inkWidth * ctx.unitsToPx;
    // Opaque ink goes out in short runs of points, so that the ink already drawn stays the same calls
    // from frame to frame and only the run the pen is in changes (round caps make the joins seamless).
    const size_t run = color.a >= 1.f ? INK_RUN : size_t(-1);
    auto push = [&](engine::Vec2 p) {
        // For translucent ink the doubled limit wraps but stays huge, so a stroke goes out in one
        // call; overlapping caps would show as darker spots.
        if (_scratch.size() >= run * 2) {
            // The last point also opens the next run, or a gap would show: points 1 to 12, then 12
            // to 23.
            const float lx = _scratch[_scratch.size() - 2], ly = _scratch.back();
            ctx.painter.StrokePolyline(_scratch.data(), int(_scratch.size() / 2), width, color);
            _scratch.clear();
            _scratch.push_back(lx);
            _scratch.push_back(ly);
        }
        _scratch.push_back(ox + p.x * scale);
        _scratch.push_back(oy + p.y * scale);
    };

    for (size_t s = 0; s < _drawing->strokes.size(); ++s) {
        const auto& stroke = _drawing->strokes[s];
        const auto& lengths = _cumulative[s];
        // Later strokes start no earlier, so the loop can end. A complete drawing skips this test,
        // or a final dot, which starts at the total length, would be lost.
        if (!complete && lengths.front() >= reached) break;
        if (stroke.size() == 1) {
            ctx.painter.FillCircle(ox + stroke[0].x * scale, oy + stroke[0].y * scale, width * 0.5f, color);
            continue;
        }
        _scratch.clear();
        push(stroke[0]);
        bool cut = false;
        for (size_t i = 1; i < stroke.size(); ++i) {
            if (complete || lengths[i] <= reached) {
                push(stroke[i]);
                continue;
            }
            const float segment = lengths[i] - lengths[i - 1];
            // With points at lengths 30 and 50 and the pen at 35, t is 0.25.
            const float t = segment > 0.f ? (reached - lengths[i - 1]) / segment : 0.f;
            push(stroke[i - 1] + (stroke[i] - stroke[i - 1]) * t);
            cut = true;
            break;
        }
        ctx.painter.StrokePolyline(_scratch.data(), int(_scratch.size() / 2), width, color);
        if (cut) break;
    }
}

}  // namespace game
