// Drawing of images, labels and input fields, and the input field's text rules.
#include "engine/Ui.h"

#include <algorithm>
#include <cmath>

#include "engine/Resources.h"
#include "engine/Utf8.h"

namespace engine {

void Image::Draw(DrawContext& ctx, const platform::RectF& px) {
    if (color.a <= 0.001f) return;
    auto& p = ctx.painter;
    if (sprite) {
        platform::RectF r = px;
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
                             Color{0.12f, 0.16f, 0.27f, 0.22f * color.a});
            p.FillRoundedRect(r, radius, color);
            break;
        }
        case ImageShape::Circle:
        case ImageShape::Ring: {
            float outer = shortSide * 0.5f;
            float inner = shape == ImageShape::Ring ? outer * (1.f - ringThickness) : 0.f;
            if (shadow && shape == ImageShape::Circle)
                p.FillShadow({px.x, px.y + 6.f * ctx.unitsToPx, px.w, px.h}, outer, 14.f * ctx.unitsToPx,
                             Color{0.12f, 0.16f, 0.27f, 0.22f * color.a});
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
