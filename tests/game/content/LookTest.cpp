// The look of the real screens: every text fits its box at every screen shape, widest names included, what
// shows at once stays apart at every shape, and the decorative behaviours (scrolling paper, bobbing hint,
// turning rays, dotted ring, confetti that removes itself) are live on the screens they decorate.
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "../flow/FlowFixture.h"
#include "engine/Components.h"
#include "engine/DisplayList.h"
#include "game/content/ConfettiShower.h"
#include "game/content/MenuDoodle.h"
#include "game/content/PaperPattern.h"
#include "game/content/Theme.h"
#include "game/core/Constants.h"
#include "game/effects/CircleHighlight.h"
#include "game/race/RaceSession.h"
#include "platform/cairo/CairoPainter.h"
#include "platform/headless/RecordingPainter.h"

namespace {

using game::Constants;
using Kestrune::Storage::PreferenceService;

class LookTest : public FlowFixture {
  protected:
    // Starts over with a runner of the given size (the fixture's own is 1080 x 1920).
    void Restart(int width, int height) {
        runner.reset();
        engine::Runtime::Get().Reset();
        app::RunnerConfig config;
        config.width = _width = width;
        config.height = _height = height;
        config.seed = 20261;
        config.memoryStores = true;
        runner = std::make_unique<app::HeadlessRunner>(config);
        platform::GetServices().clock = &clock;
        game::RegisterContent();
    }

    // Draws the screen as it stands and checks every text against its box: the em size within the box's
    // height, and the text at that size no more than a little wider than the box (labels shrink to fit,
    // but a text shrunk far would be unreadable).
    void ExpectTextsFit(const std::string& screen) {
        SCOPED_TRACE(screen + " at " + std::to_string(_width) + "x" + std::to_string(_height));
        platform::RecordingPainter recording;
        engine::Engine::Get().Render(recording, _width, _height);
        int texts = 0;
        for (const auto& op : recording.Ops()) {
            if (op.kind != platform::OpKind::DrawText) continue;
            ++texts;
            // A card caught at the start of its scale-in has a box of a pixel or so, where the font's
            // widths are no longer in proportion: there is nothing to read yet.
            if (op.rect.h < 2.f) continue;
            const float width = measure.MeasureText(op.text, op.style.sizePx);
            EXPECT_LE(op.style.sizePx, op.rect.h + 0.5f) << "'" << op.text << "' is taller than its box";
            EXPECT_GE(op.rect.w / width, MIN_SHRINK)
                << "'" << op.text << "' would shrink to " << op.rect.w / width << " of its size";
        }
        EXPECT_GE(texts, 3) << "the screen shows its texts";
    }

    // Walks through every screen at one shape and calls `check` on each with its name: the main menu with
    // the gear open, each question once the bots have picked, each round's results (as the cards are about
    // to move, and once the tap is armed), the end label, and the win and lose menus.
    void WalkTheScreens(int w, int h, const std::function<void(const std::string&)>& check,
                        const std::string& raceCode = "") {
        Restart(w, h);
        if (!raceCode.empty()) {
            std::string error;
            auto code = game::RaceCode::Decode(raceCode, error);
            ASSERT_TRUE(code) << error;
            game::RaceSession::PlanCode(*code);
        }
        // A name as long as the field takes; the cards show it cut to its first characters.
        PreferenceService::Set<std::string>(Constants::PLAYER_PSEUDO_KEY, "Alexandra Wilson");
        Open();
        ASSERT_TRUE(runner->TapElement("SettingsButton"));
        check("main menu");
        // Eight letters, the longest name a card shows whole.
        PreferenceService::Set<std::string>(Constants::PLAYER_PSEUDO_KEY, "Samantha");
        TapToStart();
        for (size_t round = 1;; ++round) {
            PickRight(round);
            // Wait for the bots' markers too, or for the end of the drawing.
            runner->RunUntil([&] { return runner->EventsNamed("pick").size() >= 3 * round; }, 20.0);
            runner->RunSeconds(0.6);  // the picked buttons' punches settle
            check("question " + std::to_string(round));
            // The results are in and the race board has slid in; no card has moved yet.
            ASSERT_TRUE(
                runner->RunUntil([&] { return runner->EventsNamed("reveal").size() >= round; }, 25.0));
            runner->RunSeconds(4.95);
            check("results " + std::to_string(round) + " before the moves");
            ASSERT_TRUE(WaitForTapPrompt());
            if (!runner->EventsNamed("outcome").empty()) break;
            check("results " + std::to_string(round));
            ASSERT_LT(round, 6u);
            runner->Tap({0.5f, 0.6f});
        }
        check("end label");
        if (!raceCode.empty()) return;

        Restart(w, h);
        Open();
        Manager().DisplayWinMenu(0.f, 15);
        runner->RunSeconds(3.5);
        check("win menu");
        Restart(w, h);
        Open();
        Manager().DisplayLoseMenu(0.f);
        runner->RunSeconds(2.5);
        check("lose menu");
    }

    // The frame as drawn now: its calls, and for each the element that drew it.
    struct Painted {
        engine::DisplayList list;
        std::vector<std::pair<engine::Element*, size_t>> calls;  // owner, command index
    };
    Painted PaintAll() {
        Painted p;
        p.list.Reset(_width, _height, &measure);
        engine::Engine::Get().DrawItems(p.list, _width, _height);
        for (const auto& item : p.list.Items()) {
            engine::Element* owner = engine::Element::Find(item.key.element);
            // Particles fly over everything by design.
            if (!owner ||
                dynamic_cast<engine::ParticleEffect*>(owner->Components()[item.key.component].get()))
                continue;
            for (uint32_t i = 0; i < item.count; ++i) p.calls.emplace_back(owner, item.first + i);
        }
        return p;
    }

    // An element by its name, or by a path of names from an element found by name ("answer1/Label").
    static engine::Element* ByPath(const std::string& path) {
        std::stringstream parts(path);
        std::string name;
        engine::Element* e = nullptr;
        while (std::getline(parts, name, '/')) {
            e = e ? e->FindChild(name) : engine::Engine::Get().FindActive(name);
            if (!e) return nullptr;
        }
        return e;
    }

    // The pixels a call covers: shadows none, a shape its bounds, a line of text the core of its glyphs (its
    // width at its size, shrunk into the box as the painter does, centred like the painter, and the height of
    // capitals).
    platform::RectF Covered(const engine::DisplayList& list, const engine::DisplayList::Command& c) {
        using Op = engine::DisplayList::Op;
        if (c.op == Op::Shadow || c.bounds.w <= 0.f || c.bounds.h <= 0.f) return {};
        // The recorded bounds reach the painter's antialiasing margin beyond the shape.
        if (c.op != Op::Text)
            return {c.bounds.x + AA_PX, c.bounds.y + AA_PX, c.bounds.w - 2 * AA_PX, c.bounds.h - 2 * AA_PX};
        const std::string text(list.TextOf(c));
        float w = measure.MeasureText(text, c.style.sizePx), size = c.style.sizePx;
        if (c.style.shrinkToFit && w > c.r.w) {
            size *= c.r.w / w;
            w = c.r.w;
        }
        const float x = c.style.align == platform::TextAlign::Left    ? c.r.x
                        : c.style.align == platform::TextAlign::Right ? c.r.x + c.r.w - w
                                                                      : c.r.x + (c.r.w - w) * 0.5f;
        const platform::RectF local{x, c.r.y + c.r.h * 0.5f - 0.36f * size, w, 0.72f * size};
        // Through the call's transform (a scale or a bob), to the device.
        const auto& m = c.m;
        const float xs[4] = {local.x, local.x + local.w, local.x, local.x + local.w};
        const float ys[4] = {local.y, local.y, local.y + local.h, local.y + local.h};
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (int i = 0; i < 4; ++i) {
            const float px = m.a * xs[i] + m.c * ys[i] + m.e, py = m.b * xs[i] + m.d * ys[i] + m.f;
            x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
        platform::RectF r{x0, y0, x1 - x0, y1 - y0};
        if (c.clipped) r = Meet(r, c.clip);
        return r;
    }

    static platform::RectF Meet(const platform::RectF& a, const platform::RectF& b) {
        const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
        return x1 > x0 && y1 > y0 ? platform::RectF{x0, y0, x1 - x0, y1 - y0} : platform::RectF{};
    }

    // What `e` and everything under it cover, call by call.
    std::vector<platform::RectF> CoveredBy(const Painted& p, const engine::Element* e) {
        std::vector<platform::RectF> out;
        for (const auto& [owner, index] : p.calls) {
            bool under = false;
            for (const engine::Element* a = owner; a && !under; a = a->Parent()) under = a == e;
            if (!under) continue;
            const platform::RectF r = Covered(p.list, p.list.Commands()[index]);
            if (r.w > 0.f && r.h > 0.f) out.push_back(r);
        }
        return out;
    }

    static std::string Describe(const platform::RectF& r) {
        std::ostringstream s;
        s << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
        return s.str();
    }

    // No two of the named pieces cover a pixel in common (more than the painter's antialiasing margin).
    void ExpectApart(const Painted& p, const std::vector<std::string>& names) {
        std::vector<std::pair<std::string, std::vector<platform::RectF>>> pieces;
        for (std::string name : names) {
            const bool optional = name[0] == '?';
            if (optional) name.erase(0, 1);
            engine::Element* e = ByPath(name);
            std::vector<platform::RectF> covered = e ? CoveredBy(p, e) : std::vector<platform::RectF>{};
            if (covered.empty()) {
                EXPECT_TRUE(optional) << name << " is not on the screen";
                continue;
            }
            pieces.emplace_back(name, std::move(covered));
        }
        // One failure per pair, naming the first two calls that meet.
        auto firstMeeting = [](const auto& as,
                               const auto& bs) -> std::pair<platform::RectF, platform::RectF> {
            for (const auto& a : as)
                for (const auto& b : bs)
                    if (const platform::RectF both = Meet(a, b); both.w > OVERLAP_PX && both.h > OVERLAP_PX)
                        return {a, b};
            return {};
        };
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = i + 1; j < pieces.size(); ++j)
                if (auto [a, b] = firstMeeting(pieces[i].second, pieces[j].second); a.w > 0.f)
                    ADD_FAILURE() << pieces[i].first << " " << Describe(a) << " overlaps " << pieces[j].first
                                  << " " << Describe(b);
    }

    // Each racer's card lies on the road, between its kerbs and clear of the grass at either end.
    void ExpectCardsOnTheRoad(const Painted& p) {
        engine::Element* board = ByPath("ResultRound/RaceBoard");
        ASSERT_NE(board, nullptr);
        platform::RectF road{};
        for (const auto& [owner, index] : p.calls) {
            const auto& c = p.list.Commands()[index];
            if (owner == board && c.op == engine::DisplayList::Op::RoundedRect &&
                c.color == game::Theme::ROAD)
                road = c.bounds;
        }
        ASSERT_GT(road.w, 0.f) << "the road is drawn";
        for (int i = 0; i < 4; ++i) {
            const std::string name = i < 3 ? "RoadPlayer" + std::to_string(i) : "RoadGhost";
            engine::Element* card = board->FindChild(name);
            // The sender's card rides only in a code race.
            if (i == 3 && !card) continue;
            ASSERT_NE(card, nullptr) << name;
            for (const platform::RectF& r : CoveredBy(p, card)) {
                EXPECT_GE(r.x, road.x - OVERLAP_PX)
                    << name << " " << Describe(r) << " sticks out of the road " << Describe(road)
                    << " on the left";
                EXPECT_LE(r.x + r.w, road.x + road.w + OVERLAP_PX) << name << " sticks out on the right";
                EXPECT_GE(r.y, road.y - OVERLAP_PX) << name << " " << Describe(r) << " sticks out at the top";
                EXPECT_LE(r.y + r.h, road.y + road.h + OVERLAP_PX) << name << " sticks out at the bottom";
            }
        }
    }

    static constexpr float AA_PX = 2.f;
    static constexpr float OVERLAP_PX = 1.f;
    static constexpr float MIN_SHRINK = 0.7f;
    platform::CairoPainter measure;
    int _width = WIDTH, _height = HEIGHT;
};

// The screen shapes the layout stretches to: 9:16 at two densities, 9:19.5, 9:20, a 3:4 tablet, and a
// landscape phone, which keeps a portrait column.
const std::pair<int, int> SHAPES[] = {{540, 960},   {1080, 1920}, {390, 844},
                                      {1080, 2400}, {768, 1024},  {844, 390}};

TEST_F(LookTest, EveryTextFitsItsBoxOnEveryScreenAtEveryScreenShape) {
    for (auto [w, h] : SHAPES)
        WalkTheScreens(w, h, [&](const std::string& screen) { ExpectTextsFit(screen); });
}

// What shows at once stays apart: on each screen, the pieces of each group below paint no pixel in common
// (shadows aside; a text by its glyphs), at every shape above and on narrower phones still. A name with a
// leading '?' may be missing from the screen; the others must be drawn.
TEST_F(LookTest, WhatShowsAtOnceNeverOverlapsAtAnyShape) {
    using Groups = std::vector<std::vector<std::string>>;
    const std::vector<std::pair<std::string, Groups>> screens = {
        {"main menu",
         {{"SettingsButton", "VibrateButton", "SoundButton", "LevelContainer", "Logo", "LogoDerby",
           "NameTitle", "pseudoField", "Showcase", "TapToStartContainer"},
          {"TapToStartText", "TapToStartHand"}}},
        {"question",
         {{"InGameMenu/Timer", "InGameMenu/RoundTitle", "DrawingCard", "fastButton", "answer1", "answer2",
           "answer3", "answer4"}}},
        {"results",
         {{"?InGameMenu/Timer", "InGameMenu/RoundTitle", "RecapPanel", "ResultRound/RaceBoard",
           "?ResultRound/TapToNext"},
          {"Rank1", "Rank2", "Rank3", "Row0", "Row1", "Row2"}}},
        {"end label",
         {{"?InGameMenu/Timer", "InGameMenu/RoundTitle", "EndLabel/Ribbon", "ResultRound/RaceBoard",
           "?ResultRound/TapToNext"}}},
        {"win menu",
         {{"WinPanel", "TapToContinue"}, {"WinPanel/Title", "Multiplicator", "DiamondImage", "CountGift"}}},
        {"lose menu", {{"LosePanel", "TapToRetry"}, {"LosePanel/Title", "Subtitle"}}},
    };
    auto shapes = std::vector(std::begin(SHAPES), std::end(SHAPES));
    shapes.insert(shapes.end(), {{400, 1000}, {320, 1000}});
    for (auto [w, h] : shapes) {
        WalkTheScreens(w, h, [&, w = w, h = h](const std::string& screen) {
            SCOPED_TRACE(screen + " at " + std::to_string(w) + "x" + std::to_string(h));
            const Painted painted = PaintAll();
            for (const auto& [kind, groups] : screens) {
                if (screen.rfind(kind, 0) != 0) continue;
                for (const auto& group : groups) ExpectApart(painted, group);
            }
            if (screen.rfind("question", 0) == 0)
                // Each button's word clears the markers placed on it, and the markers clear each other.
                for (int n = 1; n <= 4; ++n) {
                    std::vector<std::string> group{"answer" + std::to_string(n) + "/Label"};
                    for (int racer = 0; racer < 3; ++racer)
                        group.push_back("?answer" + std::to_string(n) + "/PlayerAnswerContainer" +
                                        std::to_string(racer) + " (copy)");
                    ExpectApart(painted, group);
                }
            if (screen.rfind("results", 0) == 0) ExpectCardsOnTheRoad(painted);
        });
    }
}

TEST_F(LookTest, DecorationsAreLiveOnTheScreensTheyDecorate) {
    Open();
    auto& eng = engine::Engine::Get();
    // The menu's paper scrolls.
    auto* paper = Manager().MainMenu->GetElement()->FindChild("Paper")->GetComponent<game::PaperPattern>();
    engine::Vec2 before = paper->Offset();
    runner->RunSeconds(1.0);
    EXPECT_GT(paper->Offset().x, before.x);
    EXPECT_GT(paper->Offset().y, before.y);

    // The hint bobs up and down about its place and pulses, never leaving its band.
    engine::Element* hint = eng.FindActive("TapToStartHint");
    ASSERT_NE(hint, nullptr);
    float low = 0, high = 0, biggest = 1;
    for (int i = 0; i < 240; ++i) {
        runner->Step();
        low = std::min(low, hint->localPosition.y);
        high = std::max(high, hint->localPosition.y);
        biggest = std::max(biggest, hint->localScale.x);
    }
    EXPECT_LT(low, -5.f);
    EXPECT_GT(high, 5.f);
    EXPECT_LT(high - low, 40.f);
    EXPECT_GT(biggest, 1.03f);
    EXPECT_LE(biggest, 1.08f);

    // The showcase draws one doodle after another.
    auto* doodle = eng.FindActive("ShowcaseInk")->GetComponent<game::MenuDoodle>();
    const size_t first = doodle->Index();
    runner->RunSeconds(5.0);
    EXPECT_NE(doodle->Index(), first);

    // In the game: the dotted ring around the timer, and the rays behind the end label turning.
    TapToStart();
    PickRight(1);
    engine::Element* ring = eng.FindActive("TimerHighlight");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetComponent<engine::LineRenderer>()->PositionCount(), 41);
    EXPECT_FALSE(ring->GetComponent<engine::LineRenderer>()->useWorldSpace);
    auto* rays = eng.FindActive("Sunburst")->GetComponent<engine::Sunburst>();
    const float angle = rays->Angle();
    runner->RunSeconds(0.5);
    EXPECT_NE(rays->Angle(), angle);

    // A won race: the end label's confetti brings a shower, whose bursts remove themselves when spent.
    for (size_t round = 1; runner->EventsNamed("outcome").empty(); ++round) {
        ASSERT_LT(round, 6u);
        if (round > 1) PickRight(round);
        ASSERT_TRUE(WaitForTapPrompt());
        if (runner->EventsNamed("outcome").empty()) runner->Tap({0.5f, 0.6f});
    }
    auto* shower = eng.FindActive("Shower")->GetComponent<game::ConfettiShower>();
    auto bursts = [&] { return shower->GetElement()->ChildCount(); };
    runner->RunSeconds(0.5);
    EXPECT_GT(shower->SpawnCount(), 0);
    EXPECT_GT(bursts(), 0);
    runner->RunSeconds(3.0);
    EXPECT_EQ(shower->SpawnCount(), 6);
    EXPECT_EQ(bursts(), 0);
}

// A code race adds the sender: a card inside the button it picked, beside the word and clear of the
// markers; a fourth result row and rank; a fourth lane on the road; the line on who won under the end
// label. All of it fits and stays apart at every shape.
TEST_F(LookTest, ACodeRacesSenderFitsAndStaysApartAtEveryShape) {
    // A race from the start of the drawing order, right at 4 points in each of three rounds, sent by
    // someone of the receiver's own name, as long as a card shows whole: the longest card ("Samantha
    // (friend)") and the longest end line ("You beat Samantha on a quicker pick").
    std::string error;
    auto sent = game::RaceCode::Decode("AciCrDkCAAEDWmVkAyRcI1wiXKkT", error);
    ASSERT_TRUE(sent) << error;
    sent->name = "Samantha";
    const std::string code = sent->Encode();
    using Groups = std::vector<std::vector<std::string>>;
    const std::vector<std::pair<std::string, Groups>> screens = {
        {"main menu", {{"LevelContainer", "Logo", "LogoDerby"}, {"LevelText", "RaceNote"}}},
        {"results",
         {{"?InGameMenu/Timer", "InGameMenu/RoundTitle", "RecapPanel", "ResultRound/RaceBoard",
           "?ResultRound/TapToNext"},
          {"Rank1", "Rank2", "Rank3", "Rank4", "Row0", "Row1", "Row2", "Row3"}}},
        {"end label",
         {{"?InGameMenu/Timer", "InGameMenu/RoundTitle", "EndLabel/Ribbon", "CompareLine",
           "ResultRound/RaceBoard", "?ResultRound/TapToNext"}}},
    };
    for (const auto& shape : SHAPES) {
        const int w = shape.first, h = shape.second;
        WalkTheScreens(
            w, h,
            [&](const std::string& screen) {
                SCOPED_TRACE(screen + " at " + std::to_string(w) + "x" + std::to_string(h));
                ExpectTextsFit(screen);
                const Painted painted = PaintAll();
                for (const auto& [kind, groups] : screens) {
                    if (screen.rfind(kind, 0) != 0) continue;
                    for (const auto& group : groups) ExpectApart(painted, group);
                }
                if (screen.rfind("question", 0) == 0) {
                    engine::Element* ghost = ByPath("GhostLayer/Ghost");
                    ASSERT_NE(ghost, nullptr) << "the sender's pick shows";
                    for (int n = 1; n <= 4; ++n) {
                        std::vector<std::string> group{"answer" + std::to_string(n) + "/Label"};
                        for (int racer = 0; racer < 3; ++racer)
                            group.push_back("?answer" + std::to_string(n) + "/PlayerAnswerContainer" +
                                            std::to_string(racer) + " (copy)");
                        // The sender's card, on whichever button it is, meets no word and no marker.
                        group.push_back("GhostLayer/Ghost");
                        ExpectApart(painted, group);
                    }
                    // And it lies inside its button.
                    bool inside = false;
                    const auto covered = CoveredBy(painted, ghost);
                    for (int n = 1; n <= 4 && !inside; ++n) {
                        const auto button = CoveredBy(painted, ByPath("answer" + std::to_string(n)));
                        if (button.empty()) continue;
                        const platform::RectF& b = button.front();
                        inside = std::all_of(covered.begin(), covered.end(), [&](const platform::RectF& r) {
                            return r.x >= b.x - OVERLAP_PX && r.y >= b.y - OVERLAP_PX &&
                                   r.x + r.w <= b.x + b.w + OVERLAP_PX && r.y + r.h <= b.y + b.h + OVERLAP_PX;
                        });
                    }
                    EXPECT_TRUE(inside) << "the sender's card lies inside a button";
                }
                if (screen.rfind("results", 0) == 0) ExpectCardsOnTheRoad(painted);
            },
            code);
    }
}

}  // namespace
