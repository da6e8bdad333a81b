// User-interface components: canvases (screen layers), graphics (images, labels), buttons, input fields.
#pragma once

#include <memory>
#include <string>

#include "engine/Element.h"
#include "engine/Event.h"
#include "platform/Painter.h"

namespace engine {

struct Sprite;

// Marks a screen layer. A disabled canvas is hidden: it is not drawn and takes no taps.
class Canvas : public Component {
public:
    int sortOrder = 0;
};

// What a graphic needs to draw itself: the painter and the element's rectangle in pixels.
struct DrawContext {
    platform::Painter& painter;
    float unitsToPx;   // pixels per layout unit (canvas scale)
    float screenH;     // frame height in pixels
    // A layout rectangle (bottom-left origin) as a painter rectangle (top-left origin).
    platform::RectF ToPx(const Rect& r) const {
        return {r.x * unitsToPx, screenH - (r.y + r.h) * unitsToPx, r.w * unitsToPx, r.h * unitsToPx};
    }
};

// A component that draws inside its element's rectangle.
class Graphic : public Component {
public:
    Color color{};
    virtual void Draw(DrawContext& ctx, const platform::RectF& px) = 0;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class ImageShape { RoundedRect, Circle, Ring };

// A tinted picture: a sprite when one is set, otherwise a flat shape in the tint colour.
class Image : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;
    ImageShape shape = ImageShape::RoundedRect;
    float cornerRadius = 0;      // layout units; a negative value makes a pill (half the short side)
    float ringThickness = 0.15f; // share of the radius, for rings
    bool shadow = false;         // a soft drop shadow under the shape
    bool preserveAspect = true;  // sprites keep their aspect ratio inside the rectangle
    FillMethod fillMethod = FillMethod::None;
    bool fillClockwise = true;

    float FillAmount() const { return _fillAmount; }
    // Sets the fill amount, clamped to 0..1.
    void SetFillAmount(float v) { _fillAmount = v < 0 ? 0 : (v > 1 ? 1 : v); }

    void Draw(DrawContext& ctx, const platform::RectF& px) override;

private:
    float _fillAmount = 1.f;
};

// One line of text, drawn literally.
class Label : public Graphic {
public:
    std::string text;
    float fontSize = 48.f;  // layout units
    platform::TextAlign align = platform::TextAlign::Center;
    bool shrinkToFit = true;

    void Draw(DrawContext& ctx, const platform::RectF& px) override;
};

// A tappable element: a click is a press and a release both over the element.
class Button : public Component {
public:
    Event<> onClick;
    bool interactable = true;
};

// A one-line text editor. Typed text is kept valid UTF-8, without control characters, within the limit.
class InputField : public Graphic {
public:
    Event<const std::string&> onValueChanged;
    int characterLimit = 0;  // in code points; 0 means no limit
    std::string placeholder;
    float fontSize = 48.f;
    Color textColor{0, 0, 0, 1};

    const std::string& Text() const { return _text; }
    // Replaces the text (cleaned and cut to the limit); fires onValueChanged when it changed.
    void SetText(const std::string& text);
    // Adds typed text at the end, as a keyboard would.
    void Type(const std::string& text);
    // Removes the last code point.
    void Backspace();
    bool IsFocused() const { return _focused; }
    void SetFocused(bool f) { _focused = f; }

    void Draw(DrawContext& ctx, const platform::RectF& px) override;

private:
    std::string _text;
    bool _focused = false;
};

}  // namespace engine
