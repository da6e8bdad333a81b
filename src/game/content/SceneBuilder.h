// Small helpers for building user-interface element trees in code: panels, images, labels, backdrops
// and the paper background in the game's look.
#pragma once

#include <string>
#include <vector>

#include "engine/Element.h"
#include "engine/Ui.h"
#include "game/content/Theme.h"

namespace game::content {

// A child that fills the anchor box (min, max) of `parent`.
inline engine::Element* Panel(engine::Element* parent, const std::string& name, engine::Vec2 min,
                              engine::Vec2 max) {
    engine::Element* e = parent->CreateChild(name);
    e->rect.Stretch(min, max);
    return e;
}

// A child covering the whole screen, beyond the layout column too (a dimming, a full-screen tap area).
inline engine::Element* ScreenPanel(engine::Element* parent, const std::string& name) {
    engine::Element* e = Panel(parent, name, {0.f, 0.f}, {1.f, 1.f});
    e->fillsScreen = true;
    return e;
}

// A tinted rounded shape on `e`.
inline engine::Image* AddImage(engine::Element* e, engine::Color color, float radius = Theme::CARD_RADIUS,
                               bool shadow = false) {
    auto* image = e->AddComponent<engine::Image>();
    image->color = color;
    image->cornerRadius = radius;
    image->shadow = shadow;
    return image;
}

// A sprite on `e`, tinted, kept `padding` layout units inside the rectangle.
engine::Image* AddSprite(engine::Element* e, const std::string& path, engine::Color tint,
                         float padding = 0.f);

// A plain shape around `e`'s rectangle, under what `e` draws next (a disc behind an icon).
inline engine::Backdrop* AddBackdrop(engine::Element* e, engine::Color color, float radius = Theme::PILL,
                                     float outset = 0.f, bool shadow = true) {
    auto* backdrop = e->AddComponent<engine::Backdrop>();
    backdrop->color = color;
    backdrop->cornerRadius = radius;
    backdrop->outset = outset;
    backdrop->shadow = shadow;
    return backdrop;
}

// A navy label on `e`.
inline engine::Label* AddLabel(engine::Element* e, const std::string& text, float fontSize,
                               engine::Color color = Theme::NAVY) {
    auto* label = e->AddComponent<engine::Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    return label;
}

// A child carrying a label that fills (min, max).
inline engine::Label* LabelPanel(engine::Element* parent, const std::string& name, const std::string& text,
                                 float fontSize, engine::Vec2 min, engine::Vec2 max,
                                 engine::Color color = Theme::NAVY) {
    return AddLabel(Panel(parent, name, min, max), text, fontSize, color);
}

// Makes `key` tap `e`, and shows `cap` as a key cap of `size` layout units once the keyboard has been
// used: the cap's point `pivot` (a share of the cap) sits at the point `at` of `e`'s rectangle (shares
// from its bottom-left), moved by `offset` layout units.
inline engine::KeyShortcut* AddKeyCap(engine::Element* e, platform::Key key, const std::string& cap,
                                      engine::Vec2 at, engine::Vec2 pivot, engine::Vec2 offset, float size) {
    auto* shortcut = e->AddComponent<engine::KeyShortcut>(key);
    shortcut->cap = cap;
    shortcut->capRect.anchorMin = shortcut->capRect.anchorMax = at;
    shortcut->capRect.pivot = pivot;
    shortcut->capRect.anchoredPosition = offset;
    shortcut->capRect.sizeDelta = {size, size};
    shortcut->color = Theme::WHITE;
    shortcut->textColor = Theme::NAVY;
    return shortcut;
}

// Puts `e` in the accessible layer as `role`, at `order` in its screen's Tab order, reading `labels` (none:
// the label on `e` itself) after `name`. Added after the element's other graphics, so that its focus
// ring draws over them.
inline engine::Accessible* AddAccess(engine::Element* e, platform::AccessRole role, int order,
                                     std::vector<const engine::Label*> labels = {}, std::string name = {}) {
    auto* access = e->AddComponent<engine::Accessible>();
    access->role = role;
    access->order = order;
    access->labels = std::move(labels);
    access->name = std::move(name);
    access->color = Theme::NAVY;
    return access;
}

// A top-level screen layer.
inline engine::Canvas* AddCanvas(engine::Element* e, int sortOrder, bool shown) {
    auto* canvas = e->AddComponent<engine::Canvas>();
    canvas->sortOrder = sortOrder;
    canvas->enabled = shown;
    return canvas;
}

// The doodled paper filling `layer`, as its first child so that everything else draws over it; when
// `scrolling`, a texture scroll moves it slowly.
engine::Element* AddPaper(engine::Element* layer, bool scrolling, float opacity = 1.f);

}  // namespace game::content
