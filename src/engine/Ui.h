// User-interface components: canvases (screen layers), graphics (images, labels), buttons, input fields.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Element.h"
#include "engine/Event.h"
#include "platform/Accessibility.h"
#include "platform/InputEvent.h"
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
    float unitsToPx;    // pixels per layout unit (canvas scale)
    float screenH;      // frame height in pixels
    float screenW = 0;  // frame width in pixels; 0 when unknown
    float scale = 1.f;  // how much the element's animations scale it (1 at rest), folded into unitsToPx
    // True when a pixel rectangle lies wholly outside the frame (never when the frame's width is unknown).
    bool OffFrame(const platform::RectF& r) const {
        return screenW > 0 && (r.x >= screenW || r.x + r.w <= 0 || r.y >= screenH || r.y + r.h <= 0);
    }

    // The drop shadow of cards and buttons, in layout units: how far down it falls and how soft it is.
    static constexpr float SHADOW_DROP = 6.f, SHADOW_BLUR = 14.f;
    // Draws the drop shadow of a pixel rectangle.
    void DropShadow(const platform::RectF& r, float radius, platform::Color c) const {
        painter.FillShadow({r.x, r.y + SHADOW_DROP * unitsToPx, r.w, r.h}, radius, SHADOW_BLUR * unitsToPx,
                           c);
    }
    // How far past its rectangle a drop shadow can reach, in pixels.
    float ShadowReach() const { return (SHADOW_DROP + 2.f * SHADOW_BLUR) * unitsToPx + 2.f; }
};

// A component that draws inside its element's rectangle.
class Graphic : public Component {
  public:
    Color color{};
    virtual void Draw(DrawContext& ctx, const platform::RectF& px) = 0;
    // A backdrop covers its rectangle and changes as a whole on its own (a scrolling pattern); a retained
    // renderer keeps what is drawn above it on a layer of its own.
    virtual bool IsBackdrop() const { return false; }
    Graphic* AsGraphic() override { return this; }
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class ImageShape { RoundedRect, Circle, Ring };

// A tinted picture: a sprite when one is set, otherwise a flat shape in the tint colour.
class Image : public Graphic {
  public:
    std::shared_ptr<const Sprite> sprite;
    ImageShape shape = ImageShape::RoundedRect;
    float cornerRadius = 0;       // layout units; a negative value makes a pill (half the short side)
    float ringThickness = 0.15f;  // share of the radius, for rings
    bool shadow = false;          // a soft drop shadow under the shape
    bool preserveAspect = true;   // sprites keep their aspect ratio inside the rectangle
    float spritePadding = 0;      // layout units kept clear around a sprite, inside the rectangle
    // Layout units of a darker edge along the bottom of a rounded rectangle (a chunky button); the
    // face keeps the tint, the edge is the tint darkened.
    float bottomEdge = 0;
    Color outlineColor{0, 0, 0, 0};  // an outline around rounded rectangles when its alpha is above 0
    float outlineWidth = 0;          // layout units
    FillMethod fillMethod = FillMethod::None;
    bool fillClockwise = true;

    float FillAmount() const { return _fillAmount; }
    // Sets the fill amount, clamped to 0..1.
    void SetFillAmount(float v) { _fillAmount = v < 0 ? 0 : (v > 1 ? 1 : v); }

    void Draw(DrawContext& ctx, const platform::RectF& px) override;

  private:
    float _fillAmount = 1.f;
};

// A plain rounded shape drawn around the element's rectangle, beneath the element's other graphics when
// it comes first: the disc behind an icon, the card behind a label. It is not an Image, so the element's
// image (its sprite and tint) stays the one that behaviours look up.
class Backdrop : public Graphic {
  public:
    float cornerRadius = -1.f;  // layout units; negative: half the short side (a pill, or a disc)
    float outset = 0;           // layout units beyond the rectangle on every side
    bool shadow = true;
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;  // layout units
    // Hug the text of the label on the same element: only as wide as the text plus `textPadding` on each
    // side, and drawn only while that label is enabled and shows text (a plate behind a prompt).
    bool hugText = false;
    float textPadding = 40.f;  // layout units

    void Draw(DrawContext& ctx, const platform::RectF& px) override;
};

// Rays from the centre of the rectangle out to its corners, turned by the element's own rotation about
// z (behaviours may spin it): a sunburst behind a title.
class Sunburst : public Graphic {
  public:
    int rays = 12;
    float rayShare = 0.5f;   // share of each ray's period that is painted
    float innerRadius = 0;   // layout units
    float outerRadius = 0;   // layout units; 0 reaches the rectangle's corners
    Color glow{1, 1, 1, 0};  // a disc under the rays, when its alpha is above 0
    float glowRadius = 0;    // layout units
    bool clip = true;        // rays and glow are cut at the rectangle's edges
    bool fade = true;        // rays and glow fade out towards their outer edge

    // The rays' turn in radians, counter-clockwise on screen, read from the element's rotation.
    float Angle() const;
    void Draw(DrawContext& ctx, const platform::RectF& px) override;
};

// Squares of two colours filling the rectangle (the graphic colour first, at the top-left): a chequered
// flag or a band's edge.
class Checkerboard : public Graphic {
  public:
    Color other{1, 1, 1, 1};
    float cell = 20.f;  // layout units per square side

    void Draw(DrawContext& ctx, const platform::RectF& px) override;

  private:
    // The squares as one sprite document (drawn once, then copied), made for this many of them.
    std::string _svg, _key;
    int _cols = 0, _rows = 0;
    Color _madeColor{}, _madeOther{};
};

// One line of text, drawn literally.
class Label : public Graphic {
  public:
    std::string text;
    float fontSize = 48.f;  // layout units
    platform::TextAlign align = platform::TextAlign::Center;
    bool shrinkToFit = true;
    // Layout units the box gives up at each side once key caps show (Engine::KeyboardUsed), for a label
    // that shares its line with a key cap: a long text shrinks rather than run under the cap.
    float keyCapRoom = 0;

    void Draw(DrawContext& ctx, const platform::RectF& px) override;
};

// A tappable element: a click is a press and a release both over the element.
class Button : public Component {
  public:
    Event<> onClick;
    bool interactable = true;
};

// Makes a key tap this element, as a press and a release at its centre would (so whatever covers it takes
// the tap, as it would the pointer's), while the element is active and its screen layer shown. With
// `screenPoint`, the key taps that point of the screen instead (fractions from the bottom-left).
// Once the keyboard has been used (Engine::KeyboardUsed), the element shows `cap` (when not empty) as a
// small key cap, placed in the element's rectangle by `capRect` (anchors, pivot and offset as for any
// element; its height in layout units is sizeDelta.y, and the cap is at least as wide as it is high).
class KeyShortcut : public Graphic {
  public:
    KeyShortcut() = default;
    explicit KeyShortcut(platform::Key k, platform::Key alt = platform::Key::None) : key(k), alternate(alt) {}

    platform::Key key = platform::Key::None;
    platform::Key alternate = platform::Key::None;
    std::optional<Vec2> screenPoint;
    // Taps this element instead of its own (wired by the scene's builder; lives as long as the scene).
    Element* target = nullptr;
    std::string cap;
    RectTransform capRect;
    Color textColor{0.118f, 0.165f, 0.267f, 1.f};
    Color edgeColor{0.79f, 0.83f, 0.89f, 1.f};  // the cap's lower edge and outline

    bool Answers(platform::Key k) const { return k != platform::Key::None && (k == key || k == alternate); }
    // The cap's rectangle in pixels (top-left origin) for the element drawn at `px`.
    platform::RectF CapRect(const DrawContext& ctx, const platform::RectF& px) const;
    void Draw(DrawContext& ctx, const platform::RectF& px) override;
};

// Puts its element in the accessible layer beside the picture (a control or a text, in the Tab order of
// the screen) and draws the game's focus ring around it while it has the focus. Its name is what its
// labels show, so it says what the screen says; its key is the cap of the element's KeyShortcut.
class Accessible : public Graphic {
  public:
    Accessible() { color = {0.118f, 0.165f, 0.267f, 1.f}; }  // the ring's colour

    platform::AccessRole role = platform::AccessRole::Button;
    // The labels it reads, in order (wired by the scene's builder; they live as long as the scene). None:
    // the labels on its own element. Disabled and empty labels are left out.
    std::vector<const Label*> labels;
    // A fixed name, used when it has no label to read (an icon button), or said before the labels' text.
    std::string name;
    // Lower first in the Tab order; ties in the order the elements joined the scene.
    int order = 0;
    // For a switch: whether it is on.
    std::function<bool()> checked;
    // The key that acts on it, when no KeyShortcut on its element says (a prompt that Enter taps).
    std::string key;
    float ringOutset = 14.f;  // layout units around the element's rectangle
    float ringRadius = -1.f;  // layout units; negative: a pill (half the short side)

    bool Focusable() const { return role != platform::AccessRole::Text; }
    // The name as it reads now: `name`, then the labels' texts, joined by spaces; empty while it has
    // labels to read and they all show nothing.
    void ReadName(std::string& out) const;
    void Draw(DrawContext& ctx, const platform::RectF& px) override;
};

// A one-line text editor with a caret and a selection. Its text is kept valid UTF-8, without control
// characters, within the limit; onValueChanged fires on every change of the text (not of the caret).
// The caret and the selection's other end (the anchor) are byte offsets into the text, always on code
// point boundaries; the selection is the text between them.
class InputField : public Graphic {
  public:
    Event<const std::string&> onValueChanged;
    int characterLimit = 0;  // in code points; 0 means no limit
    std::string placeholder;
    float fontSize = 48.f;
    Color textColor{0, 0, 0, 1};
    // The field's edge while it does not have the keyboard (none while its alpha is 0).
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;  // layout units

    const std::string& Text() const { return _text; }
    // Replaces the text (cleaned and cut to the limit) with the caret at its end; fires onValueChanged
    // when it changed.
    void SetText(const std::string& text);
    // Puts typed or pasted text in place of the selection, or at the caret: cleaned, and only as much as
    // the limit leaves room for. The caret ends after it.
    void Type(const std::string& text);
    // Removes the selection, or else the code point before the caret.
    void Backspace();
    // Removes the selection, or else the code point after the caret.
    void Delete();

    size_t Caret() const { return _caret; }
    bool HasSelection() const { return _anchor != _caret; }
    std::string SelectedText() const;
    // One code point left or right; with a selection, the caret goes to that edge of it instead. With
    // `extend` (Shift held), these and Home and End move the caret only, so the selection grows or
    // shrinks from its anchor.
    void MoveLeft(bool extend = false);
    void MoveRight(bool extend = false);
    void MoveHome(bool extend = false);
    void MoveEnd(bool extend = false);
    void SelectAll();
    // Selects the word at `x` (a share of the field's width, as for PlaceCaretAt): the run of letters and
    // digits, or of spaces, or of other signs, that the nearest code point boundary starts or ends.
    void SelectWordAt(float x);
    // Removes the selection and returns it (empty without one).
    std::string Cut();
    // Puts the caret at the code point boundary nearest to `x`, a share of the field's width from its
    // left edge, as the text was last drawn (at the end when this text has not been drawn yet).
    void PlaceCaretAt(float x);

    bool IsFocused() const { return _focused; }
    void SetFocused(bool f) { _focused = f; }

    void Draw(DrawContext& ctx, const platform::RectF& px) override;

  private:
    // Replaces bytes [from, to) of the text with `with` (already clean) and puts the caret after it.
    void Replace(size_t from, size_t to, const std::string& with);
    size_t SelectionStart() const { return _anchor < _caret ? _anchor : _caret; }
    size_t SelectionEnd() const { return _anchor < _caret ? _caret : _anchor; }

    std::string _text;
    size_t _caret = 0, _anchor = 0;
    bool _focused = false;
    // The last drawing's layout, measured again only when the shown text, its size or the box changes:
    // the fitted size, the text's width, and the width of the text up to each code point boundary
    // (byte offsets in `_boundaries`).
    std::string _layoutText;
    float _layoutBaseSize = 0, _layoutBoxWidth = 0, _layoutSize = 0, _layoutWidth = 0;
    std::vector<size_t> _boundaries;
    std::vector<float> _prefixWidths;
    // Each boundary's x as a share of the field's width, from the last drawing of the text.
    std::vector<float> _stops;
    // Pixels from the text's left edge to the boundary at byte `i` (0 when unknown).
    float PrefixWidth(size_t i) const;
};

}  // namespace engine
