// Drawing of images, labels and input fields, and the input field's text rules.
#include "engine/Ui.h"

#include <algorithm>
#include <cmath>

#include "engine/Resources.h"
#include "engine/Utf8.h"

namespace engine {
namespace {

// The colour moved towards black by `share`, alpha kept.
Color Darker(const Color& c, float share) {
    return {c.r * (1.f - share), c.g * (1.f - share), c.b * (1.f - share), c.a};
}

const Color SHADOW{0.12f, 0.16f, 0.27f, 0.22f};

}  // namespace

void Image::Draw(DrawContext& ctx, const platform::RectF& px) {
    if (color.a <= 0.001f) return;
    auto& p = ctx.painter;
    if (sprite) {
        float pad = std::min(spritePadding * ctx.unitsToPx, std::min(px.w, px.h) * 0.45f);
        platform::RectF r{px.x + pad, px.y + pad, px.w - 2.f * pad, px.h - 2.f * pad};
        if (preserveAspect && sprite->width > 0 && sprite->height > 0) {
            float aspect = sprite->width / sprite->height;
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
            p.ClipRect({r.x, r.y, r.w * _fillAmount, r.h});
            p.DrawSvg(sprite->path, sprite->svg, r, color);
            p.Restore();
        } else if (_fillAmount > 0.f || fillMethod == FillMethod::None) {
            p.DrawSvg(sprite->path, sprite->svg, r, color);
        }
        return;
    }
    float shortSide = std::min(px.w, px.h);
    float radius = cornerRadius < 0 ? shortSide * 0.5f : std::min(cornerRadius * ctx.unitsToPx, shortSide * 0.5f);
    float cx = px.x + px.w * 0.5f, cy = px.y + px.h * 0.5f;
    switch (shape) {
        case ImageShape::RoundedRect: {
            platform::RectF r = px;
            if (fillMethod == FillMethod::Horizontal) r.w *= _fillAmount;
            if (fillMethod == FillMethod::Vertical) {
                r.h *= _fillAmount;
                r.y = px.y + px.h - r.h;
            }
            if (r.w <= 0 || r.h <= 0) return;
            if (shadow)
                p.FillShadow({r.x, r.y + 6.f * ctx.unitsToPx, r.w, r.h}, radius, 14.f * ctx.unitsToPx,
                             SHADOW.WithAlpha(SHADOW.a * color.a));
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
            float inner = shape == ImageShape::Ring ? outer * (1.f - ringThickness) : 0.f;
            if (shadow && shape == ImageShape::Circle)
                p.FillShadow({px.x, px.y + 6.f * ctx.unitsToPx, px.w, px.h}, outer, 14.f * ctx.unitsToPx,
                             SHADOW.WithAlpha(SHADOW.a * color.a));
            float sweep = 2.f * float(M_PI) * (fillMethod == FillMethod::Radial360 ? _fillAmount : 1.f);
            if (sweep <= 0) return;
            // Radial fills start at the top and run clockwise (or counter-clockwise).
            float start = -float(M_PI) * 0.5f;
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
    float o = outset * ctx.unitsToPx;
    platform::RectF r{px.x - o, px.y - o, px.w + 2.f * o, px.h + 2.f * o};
    if (hugText) {
        const Label* label = GetElement() ? GetElement()->GetComponent<Label>() : nullptr;
        if (!label || !label->enabled || label->text.empty()) return;
        float size = label->fontSize * ctx.unitsToPx;
        float textW = p.MeasureText(label->text, size);
        if (label->shrinkToFit && textW > px.w) textW = px.w;
        float w = std::min(r.w, textW + 2.f * textPadding * ctx.unitsToPx);
        float x = label->align == platform::TextAlign::Left    ? px.x - o
                  : label->align == platform::TextAlign::Right ? px.x + px.w + o - w
                                                               : px.x + (px.w - w) * 0.5f;
        r = {x, r.y, w, r.h};
    }
    if (r.w <= 0 || r.h <= 0) return;
    float shortSide = std::min(r.w, r.h);
    float radius =
        cornerRadius < 0 ? shortSide * 0.5f : std::min(cornerRadius * ctx.unitsToPx, shortSide * 0.5f);
    if (shadow)
        p.FillShadow({r.x, r.y + 6.f * ctx.unitsToPx, r.w, r.h}, radius, 14.f * ctx.unitsToPx,
                     SHADOW.WithAlpha(SHADOW.a * color.a));
    p.FillRoundedRect(r, radius, color);
    if (outlineColor.a > 0.f && outlineWidth > 0.f)
        p.StrokeRoundedRect(r, radius, outlineWidth * ctx.unitsToPx, outlineColor);
}

float Sunburst::Angle() const {
    const Element* e = GetElement();
    if (!e) return 0.f;
    Vec3 x = e->localRotation * Vec3{1.f, 0.f, 0.f};
    if (std::fabs(x.x) < 1e-6f && std::fabs(x.y) < 1e-6f) return 0.f;
    return std::atan2(x.y, x.x);
}

void Sunburst::Draw(DrawContext& ctx, const platform::RectF& px) {
    auto& p = ctx.painter;
    float cx = px.x + px.w * 0.5f, cy = px.y + px.h * 0.5f;
    float outer = outerRadius > 0 ? outerRadius * ctx.unitsToPx : 0.5f * std::hypot(px.w, px.h);
    float inner = std::min(innerRadius * ctx.unitsToPx, outer);
    const float reach = std::max(outer, glowRadius * ctx.unitsToPx);
    if (ctx.OffFrame(clip ? px : platform::RectF{cx - reach, cy - reach, 2.f * reach, 2.f * reach})) return;
    if (clip) {
        p.Save();
        p.ClipRect(px);
    }
    // Fading shapes are drawn as bands: each band a step fainter than the one inside it.
    const int bands = fade ? 10 : 1;
    if (glow.a > 0.f && glowRadius > 0.f) {
        float r = glowRadius * ctx.unitsToPx;
        for (int b = 0; b < bands; ++b)
            p.FillCircle(cx, cy, r * float(bands - b) / float(bands), glow.WithAlpha(glow.a / float(bands)));
    }
    if (rays > 0 && color.a > 0.001f && outer > inner) {
        const float period = 2.f * float(M_PI) / float(rays);
        const float sweep = period * std::clamp(rayShare, 0.f, 1.f);
        // Painter angles run clockwise (y down): a counter-clockwise turn on screen is a negative angle.
        const float start = -Angle() - sweep * 0.5f;
        for (int b = 0; b < bands; ++b) {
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
    if (side < 0.5f) return;
    const int cols = std::max(1, int(std::ceil(px.w / side - 0.01f)));
    const int rows = std::max(1, int(std::ceil(px.h / side - 0.01f)));
    if (long(cols) * rows > 20000) return;
    auto& p = ctx.painter;
    p.Save();
    p.ClipRect(px);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const Color& c = (i + j) % 2 == 0 ? color : other;
            if (c.a <= 0.001f) continue;
            // A hair of overlap keeps seams from showing between antialiased squares.
            p.FillRoundedRect({px.x + float(i) * side, px.y + float(j) * side, side + 0.5f, side + 0.5f}, 0.f,
                              c);
        }
    p.Restore();
}

void Label::Draw(DrawContext& ctx, const platform::RectF& px) {
    if (text.empty() || color.a <= 0.001f) return;
    platform::TextStyle style{fontSize * ctx.unitsToPx, color, align, shrinkToFit};
    ctx.painter.DrawText(text, px, style);
}

void InputField::SetText(const std::string& text) {
    std::string clean = utf8::Clean(text);
    if (characterLimit > 0 && utf8::Length(clean) > size_t(characterLimit))
        clean = utf8::Prefix(clean, size_t(characterLimit));
    if (clean == _text) return;
    _text = std::move(clean);
    onValueChanged.Invoke(_text);
}

void InputField::Type(const std::string& text) { SetText(_text + text); }

void InputField::Backspace() {
    if (_text.empty()) return;
    std::string t = _text;
    utf8::PopBack(t);
    SetText(t);
}

void InputField::Draw(DrawContext& ctx, const platform::RectF& px) {
    auto& p = ctx.painter;
    float radius = std::min(px.w, px.h) * 0.5f;
    p.FillShadow({px.x, px.y + 5.f * ctx.unitsToPx, px.w, px.h}, radius, 12.f * ctx.unitsToPx,
                 Color{0.12f, 0.16f, 0.27f, 0.18f});
    p.FillRoundedRect(px, radius, color);
    if (_focused)
        p.StrokeRoundedRect(px, radius, 5.f * ctx.unitsToPx, Color::FromBytes(0x3D, 0x8B, 0xFF));
    bool empty = _text.empty();
    std::string shown = empty ? placeholder : _text;
    if (_focused) shown += "|";
    platform::TextStyle style{fontSize * ctx.unitsToPx, empty ? textColor.WithAlpha(0.45f) : textColor,
                              platform::TextAlign::Center, true};
    platform::RectF inner{px.x + radius * 0.6f, px.y, px.w - radius * 1.2f, px.h};
    p.DrawText(shown, inner, style);
}

}  // namespace engine
