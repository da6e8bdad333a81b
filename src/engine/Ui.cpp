// Drawing of images, labels and input fields, and the input field's text rules.
#include "engine/Ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Utf8.h"

namespace engine {
namespace {

// The colour moved towards black by `share`, alpha kept.
Color Darker(const Color& c, float share) {
    return {c.r * (1.f - share), c.g * (1.f - share), c.b * (1.f - share), c.a};
}

// Images and backdrops multiply this alpha by their own, so a shadow fades together with its
// shape.
const Color SHADOW{0.12f, 0.16f, 0.27f, 0.22f};

}  // namespace

// A sprite takes precedence over the shape: when one is set, the method returns before any shadow,
// edge or outline is drawn.
void Image::Draw(DrawContext& ctx, const platform::RectF& px) {
    if (color.a <= 0.001f) return;
    // An image draws inside its rectangle, but for its shadow (dropped and blurred) and its outline.
    const float reach = ctx.ShadowReach() + outlineWidth * ctx.unitsToPx;
    if (ctx.OffFrame({px.x - reach, px.y - reach, px.w + 2.f * reach, px.h + 2.f * reach})) return;
    auto& p = ctx.painter;
    if (sprite) {
        // The padding is capped at 45% of the short side so that some picture remains: in a 100 x
        // 40 box it is at most 18, which leaves a height of 4.
        float pad = std::min(spritePadding * ctx.unitsToPx, std::min(px.w, px.h) * 0.45f);
        platform::RectF r{px.x + pad, px.y + pad, px.w - 2.f * pad, px.h - 2.f * pad};
        if (preserveAspect && sprite->width > 0 && sprite->height > 0) {
            float aspect = sprite->width / sprite->height;
            // Fits the picture inside the padded box and centres it. A square sprite in a 200 x
            // 100 box becomes 100 wide and moves 50 to the right.
            if (r.w / r.h > aspect) {
                float w = r.h * aspect;
                r = {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
            } else {
                float h = r.w / aspect;
                r = {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
            }
        }
        if (fillMethod == FillMethod::Horizontal && _fillAmount < 1.f) {
            p.Save();
            // The fill cuts the picture instead of squeezing it, and is measured on the fitted
            // rectangle: 0.25 of a picture 200 wide shows its left 50.
            p.ClipRect({r.x, r.y, r.w * _fillAmount, r.h});
            p.DrawSvg(sprite->path, sprite->svg, r, color);
            p.Restore();
        } else if (_fillAmount > 0.f || fillMethod == FillMethod::None) {
            // Vertical and radial fills do not cut a sprite; it is drawn whole at any amount above
            // zero.
            p.DrawSvg(sprite->path, sprite->svg, r, color);
        }
        return;
    }
    float shortSide = std::min(px.w, px.h);
    // A negative corner radius asks for fully round ends, so a 300 x 80 box gets 40. Other values
    // are capped at the same half of the short side.
    float radius =
        cornerRadius < 0 ? shortSide * 0.5f : std::min(cornerRadius * ctx.unitsToPx, shortSide * 0.5f);
    float cx = px.x + px.w * 0.5f, cy = px.y + px.h * 0.5f;
    switch (shape) {
        case ImageShape::RoundedRect: {
            platform::RectF r = px;
            // The shape itself is shortened, not clipped, so a partly filled bar keeps a rounded
            // right end.
            if (fillMethod == FillMethod::Horizontal) r.w *= _fillAmount;
            if (fillMethod == FillMethod::Vertical) {
                r.h *= _fillAmount;
                // Pixel y grows downwards, so the top is moved to make the fill rise from the
                // bottom: at 0.3 of a height of 100 the shape starts 70 down.
                r.y = px.y + px.h - r.h;
            }
            if (r.w <= 0 || r.h <= 0) return;
            if (shadow) ctx.DropShadow(r, radius, SHADOW.WithAlpha(SHADOW.a * color.a));
            // The edge takes at most 30% of the filled height, so a thin shape still shows its
            // face.
            float edge = std::min(bottomEdge * ctx.unitsToPx, r.h * 0.3f);
            if (edge > 0.f) {
                // The darker base shows as an edge under the face.
                p.FillRoundedRect(r, radius, Darker(color, 0.22f));
                p.FillRoundedRect({r.x, r.y, r.w, r.h - edge}, radius, color);
            } else {
                p.FillRoundedRect(r, radius, color);
            }
            if (outlineColor.a > 0.f && outlineWidth > 0.f)
                p.StrokeRoundedRect(r, radius, outlineWidth * ctx.unitsToPx,
                                    outlineColor.WithAlpha(outlineColor.a * color.a));
            break;
        }
        case ImageShape::Circle:
        case ImageShape::Ring: {
            float outer = shortSide * 0.5f;
            // The thickness is a share of the radius: 0.2 of an outer radius of 50 gives an inner
            // one of 40. A circle has inner radius 0, which turns a partial fill into a pie slice.
            float inner = shape == ImageShape::Ring ? outer * (1.f - ringThickness) : 0.f;
            if (shadow && shape == ImageShape::Circle)
                ctx.DropShadow(px, outer, SHADOW.WithAlpha(SHADOW.a * color.a));
            float sweep = 2.f * float(M_PI) * (fillMethod == FillMethod::Radial360 ? _fillAmount : 1.f);
            // A filling ring's moving end is drawn in steps of a whole pixel at its rim, as the timer's dots
            // turn: a fill that moves less than a pixel a frame repaints only when its end has moved one.
            if (fillMethod == FillMethod::Radial360 && outer >= 1.f) {
                // Sweep times radius is the arc length in pixels. At radius 20 a full turn is
                // about 125.7, which rounds to 126 and would overshoot the circle, so the last
                // step is set to exactly one turn.
                const float full = 2.f * float(M_PI), steps = std::round(sweep * outer);
                sweep = steps >= full * outer - 0.5f ? full : steps / outer;
            }
            // Also catches a fill whose end has moved less than half a pixel and was rounded down
            // to nothing.
            if (sweep <= 0) return;
            // Radial fills start at the top and run clockwise (or counter-clockwise).
            float start = -float(M_PI) * 0.5f;
            // The sector is still drawn clockwise, so it begins one sweep earlier and ends at the
            // top.
            if (!fillClockwise) start -= sweep;
            if (shape == ImageShape::Circle && sweep >= 2.f * float(M_PI) - 1e-4f)
                p.FillCircle(cx, cy, outer, color);
            else
                p.FillRingSector(cx, cy, outer, inner, start, sweep, color);
            break;
        }
    }
}

void Backdrop::Draw(DrawContext& ctx, const platform::RectF& px) {
    if (color.a <= 0.001f) return;
    auto& p = ctx.painter;
    // The outset widens the rectangle on all four sides; hugging text then changes its width and x
    // but keeps this height.
    float o = outset * ctx.unitsToPx;
    platform::RectF r{px.x - o, px.y - o, px.w + 2.f * o, px.h + 2.f * o};
    if (hugText) {
        const Label* label = GetElement() ? GetElement()->GetComponent<Label>() : nullptr;
        // With hugText the plate belongs to the label on the same element: no label, a disabled
        // one or an empty text means no plate.
        if (!label || !label->enabled || label->text.empty()) return;
        float size = label->fontSize * ctx.unitsToPx;
        float textW = p.MeasureText(label->text, size);
        // The text is measured at its full font size, but a label that shrinks to fit takes up no
        // more than the box, so the plate must not be sized from the longer measure.
        if (label->shrinkToFit && textW > px.w) textW = px.w;
        float w = std::min(r.w, textW + 2.f * textPadding * ctx.unitsToPx);
        // The plate sticks to the side the text is aligned to. For a box at 0 with width 200, an
        // outset of 10 and a plate 80 wide, right alignment puts x at 130, so it ends at 210.
        float x = label->align == platform::TextAlign::Left    ? px.x - o
                  : label->align == platform::TextAlign::Right ? px.x + px.w + o - w
                                                               : px.x + (px.w - w) * 0.5f;
        r = {x, r.y, w, r.h};
    }
    if (r.w <= 0 || r.h <= 0) return;
    float shortSide = std::min(r.w, r.h);
    float radius =
        cornerRadius < 0 ? shortSide * 0.5f : std::min(cornerRadius * ctx.unitsToPx, shortSide * 0.5f);
    if (shadow) ctx.DropShadow(r, radius, SHADOW.WithAlpha(SHADOW.a * color.a));
    p.FillRoundedRect(r, radius, color);
    if (outlineColor.a > 0.f && outlineWidth > 0.f)
        p.StrokeRoundedRect(r, radius, outlineWidth * ctx.unitsToPx, outlineColor);
}

float Sunburst::Angle() const {
    const Element* e = GetElement();
    if (!e) return 0.f;
    // Turns the x axis by the element's local rotation and reads its direction on the screen
    // plane; a quarter turn about z gives pi/2. Rotations of parent elements are not part of it.
    Vec3 x = e->localRotation * Vec3{1.f, 0.f, 0.f};
    // When the x axis points straight along z it has no direction on the screen, and 0 stands in
    // for one.
    if (std::fabs(x.x) < 1e-6f && std::fabs(x.y) < 1e-6f) return 0.f;
    return std::atan2(x.y, x.x);
}

void Sunburst::Draw(DrawContext& ctx, const platform::RectF& px) {
    auto& p = ctx.painter;
    float cx = px.x + px.w * 0.5f, cy = px.y + px.h * 0.5f;
    // Without a set radius the rays reach the corners: half the diagonal, which is 250 for a 300 x
    // 400 box.
    float outer = outerRadius > 0 ? outerRadius * ctx.unitsToPx : 0.5f * std::hypot(px.w, px.h);
    float inner = std::min(innerRadius * ctx.unitsToPx, outer);
    const float reach = std::max(outer, glowRadius * ctx.unitsToPx);
    if (ctx.OffFrame(clip ? px : platform::RectF{cx - reach, cy - reach, 2.f * reach, 2.f * reach})) return;
    if (clip) {
        // Paired with the Restore at the end of the method; a return added between the two would
        // leave the clip in force.
        p.Save();
        p.ClipRect(px);
    }
    // Fading shapes are drawn as bands: each band a step fainter than the one inside it.
    const int bands = fade ? 10 : 1;
    if (glow.a > 0.f && glowRadius > 0.f) {
        float r = glowRadius * ctx.unitsToPx;
        // The glow's discs overlap, largest first, each with a tenth of the alpha when fading. The
        // rim is covered by one disc and the centre by all ten, which builds up the brightness
        // inwards.
        for (int b = 0; b < bands; ++b)
            p.FillCircle(cx, cy, r * float(bands - b) / float(bands), glow.WithAlpha(glow.a / float(bands)));
    }
    if (rays > 0 && color.a > 0.001f && outer > inner) {
        // With 12 rays and a share of 0.5, a ray starts every 30 degrees and is 15 degrees wide.
        const float period = 2.f * float(M_PI) / float(rays);
        const float sweep = period * std::clamp(rayShare, 0.f, 1.f);
        // Painter angles run clockwise (y down): a counter-clockwise turn on screen is a negative angle.
        const float start = -Angle() - sweep * 0.5f;
        for (int b = 0; b < bands; ++b) {
            // Unlike the glow's discs, the ray bands lie end to end without overlap, so each
            // carries its whole alpha, taken at its middle: 0.95 of the colour's for the first of
            // ten and 0.05 for the last.
            float r0 = inner + (outer - inner) * float(b) / float(bands);
            float r1 = inner + (outer - inner) * float(b + 1) / float(bands);
            Color c = fade ? color.WithAlpha(color.a * (1.f - (float(b) + 0.5f) / float(bands))) : color;
            for (int i = 0; i < rays; ++i)
                p.FillRingSector(cx, cy, r1, r0, start + period * float(i), sweep, c);
        }
    }
    if (clip) p.Restore();
}

void Checkerboard::Draw(DrawContext& ctx, const platform::RectF& px) {
    const float side = cell * ctx.unitsToPx;
    // Returns before the divisions below, so a cell size of zero or less is caught here too.
    if (side < 0.5f) return;
    // The small allowance keeps rounding noise from adding a column: 4.005 cells give 4, while 4.5
    // give 5.
    const int cols = std::max(1, int(std::ceil(px.w / side - 0.01f)));
    const int rows = std::max(1, int(std::ceil(px.h / side - 0.01f)));
    // Each square adds its own path text, so this bounds the size of the document.
    if (long(cols) * rows > 20000) return;
    // One document of cols x rows unit squares, clipped to the rectangle like the squares it replaces.
    if (cols != _cols || rows != _rows || !(color == _madeColor) || !(other == _madeOther)) {
        // The grid and both colours are remembered as the inputs of the document; a frame that
        // changes none of them draws the stored text again.
        _cols = cols;
        _rows = rows;
        _madeColor = color;
        _madeOther = other;
        auto fill = [](const Color& c) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "fill=\"rgb(%d,%d,%d)\" fill-opacity=\"%.3f\"",
                          int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                          int(std::lround(c.b * 255)), double(c.a));
            return std::string(buf);
        };
        char head[160];
        std::snprintf(
            head, sizeof head,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %d %d\" width=\"%d\" height=\"%d\" "
            "shape-rendering=\"crispEdges\">",
            cols, rows, cols, rows);
        _svg = head;
        // The first pass collects the squares where i + j is even, the top-left one included, in
        // `color`; the second takes the odd ones in `other`. Each colour is one path, and one that
        // is practically transparent is left out.
        for (int pass = 0; pass < 2; ++pass) {
            const Color& c = pass == 0 ? color : other;
            if (c.a <= 0.001f) continue;
            _svg += "<path " + fill(c) + " d=\"";
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < cols; ++i)
                    if ((i + j) % 2 == pass)
                        _svg += "M" + std::to_string(i) + " " + std::to_string(j) + "h1v1h-1z";
            _svg += "\"/>";
        }
        _svg += "</svg>";
        // The key is made from the grid and both fills, so a changed board is drawn under a
        // different name.
        _key = "Checkerboard/" + std::to_string(cols) + "x" + std::to_string(rows) + "/" + fill(color) +
               fill(other);
    }
    auto& p = ctx.painter;
    p.Save();
    // The grid is rounded up to whole cells and can stick out: a width of 105 with cells of 10
    // makes 11 columns, and the clip cuts the last one in half.
    p.ClipRect(px);
    p.DrawSvg(_key, _svg, {px.x, px.y, float(cols) * side, float(rows) * side}, Color{1, 1, 1, 1});
    p.Restore();
}

void Label::Draw(DrawContext& ctx, const platform::RectF& box) {
    if (text.empty() || color.a <= 0.001f) return;
    platform::RectF px = box;
    if (keyCapRoom > 0 && Engine::Get().KeyboardUsed()) {
        // The room is taken from both sides to keep centred text centred, and at most a quarter of
        // the width each, so at least half the box is left for the text.
        const float room = std::min(keyCapRoom * ctx.unitsToPx, px.w * 0.25f);
        px.x += room;
        px.w -= 2.f * room;
    }
    // A line that shrinks to fit also keeps within the box's height, where a shape shorter than 9:16
    // makes the box shorter than the type.
    const float size = fontSize * ctx.unitsToPx;
    platform::TextStyle style{shrinkToFit ? std::min(size, px.h) : size, color, align, shrinkToFit,
                              ctx.scale};
    ctx.painter.DrawText(text, px, style);
}

platform::RectF KeyShortcut::CapRect(const DrawContext& ctx, const platform::RectF& px) const {
    // Laid out in pixels with the origin at the bottom-left, as elements are in layout units.
    const float u = ctx.unitsToPx;
    RectTransform rt = capRect;
    // Sizes and offsets are lengths in layout units and must be scaled; anchors and pivot in the
    // copied transform are left as they are.
    rt.sizeDelta = {capRect.sizeDelta.x * u, capRect.sizeDelta.y * u};
    rt.anchoredPosition = {capRect.anchoredPosition.x * u, capRect.anchoredPosition.y * u};
    // Flips y for the layout and flips it back on return: on a screen 1000 high, a box at y = 100
    // with height 50 has its bottom at 850.
    Rect r = LayoutRect({px.x, ctx.screenH - (px.y + px.h), px.w, px.h}, rt);
    // A cap is at least as wide as it is high. The widening is shared out by the pivot: 20 x 30
    // with a pivot of 0.5 moves 5 to the left and becomes 30 wide.
    if (r.w < r.h) {
        r.x -= (r.h - r.w) * rt.pivot.x;
        r.w = r.h;
    }
    return {r.x, ctx.screenH - (r.y + r.h), r.w, r.h};
}

void KeyShortcut::Draw(DrawContext& ctx, const platform::RectF& px) {
    if (cap.empty() || color.a <= 0.001f || !Engine::Get().KeyboardUsed()) return;
    const platform::RectF r = CapRect(ctx, px);
    if (r.w <= 0.5f || r.h <= 0.5f) return;
    auto& p = ctx.painter;
    // A flat key: a white face on a darker lower edge, the letter in the face.
    const float radius = r.h * 0.24f, edge = r.h * 0.1f;
    p.FillRoundedRect(r, radius, edgeColor);
    const platform::RectF face{r.x, r.y, r.w, r.h - edge};
    p.FillRoundedRect(face, radius, color);
    p.StrokeRoundedRect(face, radius, std::max(1.f, r.h * 0.04f), edgeColor);
    platform::TextStyle style{face.h * 0.72f, textColor, platform::TextAlign::Center, true, ctx.scale};
    p.DrawText(cap, {face.x + face.h * 0.1f, face.y, face.w - face.h * 0.2f, face.h}, style);
}

// Starts from the fixed name and adds the texts of the labels, separated by spaces: "Score" with a
// label reading "12" gives "Score 12". The listed labels are used if there are any, otherwise the
// element's own label.
void Accessible::ReadName(std::string& out) const {
    out = name;
    auto add = [&out](const Label* l) {
        if (!l || !l->enabled || l->text.empty()) return;
        if (!out.empty()) out += ' ';
        out += l->text;
    };
    const size_t named = out.size();
    if (labels.empty()) {
        if (const Element* e = GetElement()) add(e->GetComponent<Label>());
    } else {
        for (const Label* l : labels) add(l);
    }
    // Labels that show nothing now leave nothing to say, whatever the fixed name before them.
    const bool reads = labels.empty() ? GetElement() && GetElement()->GetComponent<Label>() : true;
    // An unchanged length means no label added text, and the name is then cleared. An element with
    // neither listed labels nor a label of its own keeps its fixed name.
    if (reads && out.size() == named) out.clear();
}

void Accessible::Draw(DrawContext& ctx, const platform::RectF& px) {
    if (!Focusable() || !GetElement() || Engine::Get().FocusedControlId() != GetElement()->Id()) return;
    auto& p = ctx.painter;
    const float o = ringOutset * ctx.unitsToPx;
    const platform::RectF r{px.x - o, px.y - o, px.w + 2.f * o, px.h + 2.f * o};
    const float shortSide = std::min(r.w, r.h);
    const float radius =
        ringRadius < 0 ? shortSide * 0.5f : std::min(ringRadius * ctx.unitsToPx, shortSide * 0.5f);
    // A navy ring with a white line inside it: it reads on the paper, on the buttons and on the dimming.
    const float w = std::max(2.f, 10.f * ctx.unitsToPx), inner = std::max(1.f, 5.f * ctx.unitsToPx);
    p.StrokeRoundedRect(r, radius, w, color);
    // Half of both widths added together: with strokes centred on their outlines, the white line
    // begins where the outer ring ends. For widths of 10 and 5 the inset is 7.5.
    const float in = 0.5f * (w + inner);
    p.StrokeRoundedRect({r.x + in, r.y + in, r.w - 2.f * in, r.h - 2.f * in}, std::max(0.f, radius - in),
                        inner, Color{1.f, 1.f, 1.f, 1.f});
}

// The limit is counted with utf8::Length, while caret and anchor are byte offsets into `_text`; a
// limit of zero or less means none. The caret goes to the end even when the text is unchanged, but
// listeners hear of real changes alone.
void InputField::SetText(const std::string& text) {
    std::string clean = utf8::Clean(text);
    if (characterLimit > 0 && utf8::Length(clean) > size_t(characterLimit))
        clean = utf8::Prefix(clean, size_t(characterLimit));
    _caret = _anchor = clean.size();
    if (clean == _text) return;
    _text = std::move(clean);
    onValueChanged.Invoke(_text);
}

// The edits made by typing, deleting and cutting come through here. `from` and `to` are byte
// offsets on code point boundaries, with from <= to <= size. Replacing 1 to 3 of "hello" with "a"
// gives "halo" and the caret at 2. Text and caret are both set before listeners are called, so
// they read the new state.
void InputField::Replace(size_t from, size_t to, const std::string& with) {
    std::string next = _text.substr(0, from) + with + _text.substr(to);
    _caret = _anchor = from + with.size();
    if (next == _text) return;
    _text = std::move(next);
    onValueChanged.Invoke(_text);
}

void InputField::Type(const std::string& text) {
    std::string clean = utf8::Clean(text);
    if (characterLimit > 0) {
        // The selection is about to be replaced, so it does not count against the limit: with a
        // limit of 10 and 9 characters, 3 of them selected, there is room for 4.
        size_t kept = utf8::Length(_text) - utf8::Length(SelectedText());
        // The comparison comes first because the subtraction is unsigned and would wrap if the
        // text were already over the limit.
        size_t room = kept < size_t(characterLimit) ? size_t(characterLimit) - kept : 0;
        if (utf8::Length(clean) > room) clean = utf8::Prefix(clean, room);
    }
    // Nothing that can be kept leaves the text and the selection as they were.
    if (clean.empty()) return;
    Replace(SelectionStart(), SelectionEnd(), clean);
}

// A selection is removed as a whole; otherwise the step back to the previous boundary takes out
// all bytes of a character, not just the last. At the start of the text nothing happens.
void InputField::Backspace() {
    if (HasSelection())
        Replace(SelectionStart(), SelectionEnd(), "");
    else if (_caret > 0)
        Replace(utf8::PreviousBoundary(_text, _caret), _caret, "");
}

// The mirror of Backspace: Replace puts the caret at `from`, which is where it already stands.
void InputField::Delete() {
    if (HasSelection())
        Replace(SelectionStart(), SelectionEnd(), "");
    else if (_caret < _text.size())
        Replace(_caret, utf8::NextBoundary(_text, _caret), "");
}

std::string InputField::SelectedText() const {
    return _text.substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

// Extending moves the caret and leaves the anchor, which grows or shrinks the selection. Without
// extending, an existing selection collapses to its left edge and the caret does not go one
// further.
void InputField::MoveLeft(bool extend) {
    if (extend) {
        _caret = utf8::PreviousBoundary(_text, _caret);
        return;
    }
    _caret = _anchor = HasSelection() ? SelectionStart() : utf8::PreviousBoundary(_text, _caret);
}

void InputField::MoveRight(bool extend) {
    if (extend) {
        _caret = utf8::NextBoundary(_text, _caret);
        return;
    }
    _caret = _anchor = HasSelection() ? SelectionEnd() : utf8::NextBoundary(_text, _caret);
}

void InputField::MoveHome(bool extend) {
    _caret = 0;
    if (!extend) _anchor = _caret;
}

void InputField::MoveEnd(bool extend) {
    _caret = _text.size();
    if (!extend) _anchor = _caret;
}

// The caret ends up at the end, so extending to the left afterwards shortens the selection from
// there.
void InputField::SelectAll() {
    _anchor = 0;
    _caret = _text.size();
}

std::string InputField::Cut() {
    // Copied first, because Replace removes the selected text and collapses the selection.
    std::string cut = SelectedText();
    if (!cut.empty()) Replace(SelectionStart(), SelectionEnd(), "");
    return cut;
}

// `x` is a share of the field's width, the same measure Draw stores in `_stops`. If the last
// layout was for another text, or there are no stops, the caret goes to the end.
void InputField::PlaceCaretAt(float x) {
    if (_layoutText != _text || _stops.size() != _boundaries.size() || _stops.empty()) {
        MoveEnd();
        return;
    }
    size_t best = 0;
    // The strict comparison gives a click exactly between two stops to the left one.
    for (size_t i = 1; i < _stops.size(); ++i)
        if (std::fabs(_stops[i] - x) < std::fabs(_stops[best] - x)) best = i;
    _caret = _anchor = _boundaries[best];
}

namespace {

// What a double click takes as one word: a run of code points of the same kind.
enum class CharKind { Space, Word, Sign };

CharKind KindOf(uint32_t cp) {
    // Tested before the rule for 0x80 and above, which would otherwise take the no-break,
    // ideographic and typographic spaces for words.
    if (cp == ' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A)) return CharKind::Space;
    if (cp >= 0x80) return CharKind::Word;  // letters and signs of other scripts, and emoji, read as words
    if ((cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || cp == '_')
        return CharKind::Word;
    return CharKind::Sign;
}

// `i` must be the offset at which a code point starts.
CharKind KindAt(const std::string& text, size_t i) {
    uint32_t cp = 0;
    utf8::Decode(text, i, cp);
    return KindOf(cp);
}

}  // namespace

void InputField::SelectWordAt(float x) {
    if (_text.empty()) return;
    // The code point under x: the last one that starts left of it (the last one when the text's layout
    // is not known, or x lies past the end).
    size_t at = utf8::PreviousBoundary(_text, _text.size());
    if (_layoutText == _text && _stops.size() == _boundaries.size() && _stops.size() >= 2) {
        // An x left of the text picks the first character. The loop stops before the last stop,
        // which marks the end of the text and has no character after it.
        at = _boundaries[0];
        for (size_t k = 0; k + 1 < _stops.size(); ++k)
            if (_stops[k] <= x) at = _boundaries[k];
    }
    // The run grows both ways from this character while the kind stays the same: a hit on the "w"
    // of "one two" selects bytes 4 to 7. A run of spaces or of signs is selected in the same way.
    const CharKind kind = KindAt(_text, at);
    size_t from = at, to = utf8::NextBoundary(_text, at);
    while (from > 0) {
        size_t prev = utf8::PreviousBoundary(_text, from);
        if (KindAt(_text, prev) != kind) break;
        from = prev;
    }
    while (to < _text.size() && KindAt(_text, to) == kind) to = utf8::NextBoundary(_text, to);
    _anchor = from;
    _caret = to;
}

// Looks up the measured width of the text before byte offset `i`; an offset that is not a boundary
// of the last layout gives 0.
float InputField::PrefixWidth(size_t i) const {
    for (size_t k = 0; k < _boundaries.size(); ++k)
        if (_boundaries[k] == i) return _prefixWidths[k];
    return 0.f;
}

void InputField::Draw(DrawContext& ctx, const platform::RectF& px) {
    auto& p = ctx.painter;
    float radius = std::min(px.w, px.h) * 0.5f;
    p.FillShadow({px.x, px.y + 5.f * ctx.unitsToPx, px.w, px.h}, radius, 12.f * ctx.unitsToPx,
                 Color{0.12f, 0.16f, 0.27f, 0.18f});
    p.FillRoundedRect(px, radius, color);
    if (_focused)
        p.StrokeRoundedRect(px, radius, 5.f * ctx.unitsToPx, Color::FromBytes(0x3D, 0x8B, 0xFF));
    else if (outlineColor.a > 0.f && outlineWidth > 0.f)
        p.StrokeRoundedRect(px, radius, outlineWidth * ctx.unitsToPx, outlineColor);
    const bool empty = _text.empty();
    const std::string& shown = empty ? placeholder : _text;
    // The text area is inset by 0.6 of the radius on each side, to stay clear of the round ends.
    const platform::RectF inner{px.x + radius * 0.6f, px.y, px.w - radius * 1.2f, px.h};

    // The text shrinks to fit the box; the caret is placed by the same measurements.
    const float base = std::min(fontSize * ctx.unitsToPx, px.h * 0.8f);
    // Measuring is repeated when the shown text, the base size or the available width changes;
    // otherwise the stored layout serves.
    if (shown != _layoutText || base != _layoutBaseSize || inner.w != _layoutBoxWidth) {
        _layoutText = shown;
        _layoutBaseSize = base;
        _layoutBoxWidth = inner.w;
        float size = base, width = shown.empty() ? 0.f : p.MeasureText(shown, size);
        // Scales the size by the ratio of box to text, then measures again, as width need not
        // follow size exactly. At size 40, a text 400 wide in a box of 200 is tried at 19.9; later
        // tries shrink by a further 3%, up to eight in all.
        for (int i = 0; i < 8 && width > inner.w && inner.w > 0 && size > 1.f; ++i) {
            size = std::max(1.f, size * inner.w / width * (i == 0 ? 0.995f : 0.97f));
            width = p.MeasureText(shown, size);
        }
        _layoutSize = size;
        _layoutWidth = width;
        _boundaries.clear();
        _prefixWidths.clear();
        if (!empty)
            for (size_t i = 0;; i = utf8::NextBoundary(_text, i)) {
                // Records each code point's start and also the end of the text, so there is one
                // more stop than there are characters. With a two-byte second letter, "né" gives
                // 0, 1 and 3. An empty field has no stops.
                _boundaries.push_back(i);
                _prefixWidths.push_back(i == 0 ? 0.f
                                               : p.MeasureText(std::string_view(_text).substr(0, i), size));
                if (i >= _text.size()) break;
            }
    }
    // Must agree with the centred style used to draw the text below, or the caret and the
    // selection would drift away from the letters.
    const float textLeft = inner.x + (inner.w - _layoutWidth) * 0.5f;
    _stops.resize(_prefixWidths.size());
    for (size_t k = 0; k < _prefixWidths.size(); ++k)
        _stops[k] = px.w > 0 ? (textLeft + _prefixWidths[k] - px.x) / px.w : 0.f;

    const float lineHeight = _layoutSize * 1.15f;
    const float top = px.y + (px.h - lineHeight) * 0.5f;
    // Drawn before the text, so the letters lie on top of the highlight.
    if (_focused && HasSelection() && !empty) {
        const float x0 = textLeft + PrefixWidth(SelectionStart()),
                    x1 = textLeft + PrefixWidth(SelectionEnd());
        p.FillRoundedRect({x0, top, x1 - x0, lineHeight}, 4.f * ctx.unitsToPx,
                          Color::FromBytes(0x3D, 0x8B, 0xFF).WithAlpha(0.3f));
    }
    // The size already fits the box, so shrinking is off: a second fitting by the painter could
    // disagree with the measured stops.
    platform::TextStyle style{_layoutSize, empty ? textColor.WithAlpha(0.45f) : textColor,
                              platform::TextAlign::Center, false, ctx.scale};
    p.DrawText(shown, inner, style);
    if (_focused) {
        // An empty field has no measured prefixes, so the caret stands in the middle, where typed
        // text will be centred.
        const float x = empty ? inner.x + inner.w * 0.5f : textLeft + PrefixWidth(_caret);
        const float w = std::max(1.f, 4.f * ctx.unitsToPx);
        p.FillRoundedRect({x - w * 0.5f, top, w, lineHeight}, w * 0.5f, textColor);
    }
}

}  // namespace engine
