// Every text the game shows reads against the ground it is drawn on: 4.5:1 at least, 3:1 for large text
// (WCAG's contrast ratio of relative luminances). The grounds come from the built scene itself (the
// shapes under each label, composited over the paper) and, for the colours set while playing, from the
// theme's own pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../flow/FlowFixture.h"
#include "engine/Ui.h"
#include "game/content/OutcomeStyle.h"
#include "game/content/Theme.h"
#include "game/draw/DrawScreen.h"
#include "game/results/PlayerContainer.h"

namespace {

using engine::Color;

double Channel(float c) {
    return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(Color c) {
    return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}
double Ratio(Color a, Color b) {
    double la = Luminance(a), lb = Luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}
// `top` drawn over an opaque `under`.
Color Over(Color top, Color under) {
    auto mix = [&](float t, float u) { return t * top.a + u * (1.f - top.a); };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 1.f};
}

// Large text: from the body size up, 22 CSS pixels bold or more on the narrowest phone the layout
// serves (320 pixels wide), past WCAG's 14 points bold.
constexpr float LARGE_TEXT = game::Theme::BODY_SIZE;
double Needed(float fontSize) {
    return fontSize >= LARGE_TEXT ? 3.0 : 4.5;
}

// The flat shape a graphic paints under what follows it, if it is one (a sprite is a picture, not a
// ground; a dimming still at zero is not drawn).
const Color* GroundOf(engine::Component* c) {
    if (auto* image = dynamic_cast<engine::Image*>(c); image && !image->sprite && image->enabled)
        return image->color.a > 0.05f ? &image->color : nullptr;
    if (auto* backdrop = dynamic_cast<engine::Backdrop*>(c); backdrop && backdrop->enabled)
        return backdrop->color.a > 0.05f ? &backdrop->color : nullptr;
    return nullptr;
}

// The colour under a label: the shapes on its element before it and on its ancestors, nearest first,
// down to an opaque one or to the paper.
Color GroundUnder(const engine::Label& label) {
    std::vector<Color> layers;
    bool below = false;
    for (const engine::Element* e = label.GetElement(); e; e = e->Parent()) {
        const auto& comps = e->Components();
        for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
            if (it->get() == &label) {
                below = true;
                continue;
            }
            if (e == label.GetElement() && !below) continue;
            if (const Color* g = GroundOf(it->get())) layers.push_back(*g);
        }
        below = true;
        if (!layers.empty() && layers.back().a >= 0.99f) break;
    }
    Color ground = game::Theme::PAPER;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) ground = Over(*it, ground);
    return ground;
}

std::string Path(const engine::Element* e) {
    std::string p;
    for (; e && e->Parent(); e = e->Parent()) p = "/" + e->name + p;
    return p;
}

class ContrastTest : public FlowFixture {};

// Checks every label and key cap of the current scene.
void CheckScene() {
    std::vector<engine::Label*> labels =
        engine::Engine::Get().CurrentScene()->Root()->GetComponentsInChildren<engine::Label>(true);
    ASSERT_GT(labels.size(), 10u);
    for (engine::Label* label : labels) {
        if (label->color.a <= 0.05f) continue;
        const Color ground = GroundUnder(*label);
        const Color text = Over(label->color, ground);
        SCOPED_TRACE(Path(label->GetElement()) + " \"" + label->text + "\"");
        EXPECT_GE(Ratio(text, ground), Needed(label->fontSize));
    }
    // The key caps draw their letter on their own face.
    for (engine::KeyShortcut* cap :
         engine::Engine::Get().CurrentScene()->Root()->GetComponentsInChildren<engine::KeyShortcut>(true)) {
        if (cap->cap.empty()) continue;
        SCOPED_TRACE(Path(cap->GetElement()) + " cap " + cap->cap);
        EXPECT_GE(Ratio(cap->textColor, cap->color), 4.5);
    }
}

TEST_F(ContrastTest, EveryLabelOfTheScreensReadsOnItsGround) {
    Open();
    {
        SCOPED_TRACE("the game's scene");
        CheckScene();
    }
    // The drawing screen.
    engine::Engine::Get().LoadScene(game::DrawScreen::SCENE);
    runner->Step(2);
    ASSERT_EQ(SceneName(), game::DrawScreen::SCENE);
    SCOPED_TRACE("the drawing screen");
    CheckScene();
}

// The colours a race sets as it goes: the answers' tints at the reveal, the racers' cards, the outcome's
// ribbon, each under its navy or white text.
TEST_F(ContrastTest, TheColoursSetWhilePlayingReadToo) {
    namespace T = game::Theme;
    struct Pair {
        const char* what;
        Color text, ground;
        float size;
    } pairs[] = {
        {"an answer before the reveal", T::NAVY, T::ANSWER_DEFAULT, T::BODY_SIZE},
        {"a wrong answer", T::NAVY, T::ANSWER_WRONG, T::BODY_SIZE},
        {"the right answer", T::NAVY, T::ANSWER_RIGHT, T::BODY_SIZE},
        {"the player's card", T::NAVY, game::PlayerContainer::ColorForIndex(0), 28.f},
        {"the first bot's card", T::NAVY, game::PlayerContainer::ColorForIndex(1), 28.f},
        {"the second bot's card", T::NAVY, game::PlayerContainer::ColorForIndex(2), 28.f},
        {"a won race's ribbon", game::OutcomeStyle::WIN_TEXT, game::OutcomeStyle::WIN_RIBBON, 104.f},
        {"a lost race's ribbon", game::OutcomeStyle::LOSS_TEXT, game::OutcomeStyle::LOSS_RIBBON, 104.f},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        EXPECT_GE(Ratio(p.text, p.ground), Needed(p.size));
    }
    // What the deeper shades are for: white on the game's own coral is not enough.
    EXPECT_LT(Ratio(T::WHITE, T::CORAL), 3.0);
    EXPECT_GE(Ratio(T::WHITE, T::CORAL_DEEP), 4.5);
}

}  // namespace
