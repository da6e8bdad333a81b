// Bad player input through the real name field of the main menu (tap the field, type): whatever is
// typed, the field keeps at most 16 code points, drops control characters and invalid UTF-8, stores
// only valid UTF-8 in prefs.json, and the player's card shows the name cut to 4 code points and "..."
// when it is longer than 8, in a picture that renders.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../platform/TempDir.h"
#include "GameRun.h"
#include "engine/Utf8.h"
#include "game/core/Constants.h"
#include "game/core/Player.h"
#include "game/services/PreferenceService.h"
#include "platform/Clipboard.h"
#include "platform/headless/RecordingPainter.h"
#include "platform/store/FilePreferenceStore.h"

namespace {

using game::Constants;
using Kestrune::Storage::PreferenceService;
using reliability::GameRun;
using testutil::ReadText;
using testutil::TempDir;

bool HasControl(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = s[i];
        if (c < 0x20 || c == 0x7f) return true;
        // C1 controls are U+0080..U+009F, encoded C2 80..C2 9F.
        if (c == 0xc2 && i + 1 < s.size() && (unsigned char)s[i + 1] < 0xa0) return true;
    }
    return false;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct Case {
    const char* name;
    std::string typed;
    std::string field;  // what the field keeps and prefs.json holds
    std::string card;   // the player's card on the race board
    bool oneKeyAtATime = false;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"10,000 characters pasted", Repeat("abcdefghij", 1000), "abcdefghijabcdef", "abcd..."},
        {"10,000 characters typed one by one", Repeat("Zo\u00eb ", 2500),
         "Zo\u00eb Zo\u00eb Zo\u00eb Zo\u00eb ", "Zo\u00eb ...", true},
        {"control characters",
         std::string("A\x01"
                     "B\x1b[2JC\x7f"
                     "D\u0085E\tF\0G",
                     18),
         "AB[2JCDEFG", "AB[2..."},
        {"newlines", "Ann\nBob\r\nCy\n", "AnnBobCy", "AnnBobCy"},
        {"invalid UTF-8", "Jo\xff\xfe\xc3(se\xed\xa0\x80\xf4\x90\x80\x80\xc0\xaf\xe2\x82", "Jo(se", "Jo(se"},
        {"emoji and joined emoji",
         "\U0001F600\U0001F680\U0001F44D\U0001F3FD"
         "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466\U0001F1E9\U0001F1EA\U0001F431\U0001F436"
         "\U0001F98A\U0001F43C",
         "\U0001F600\U0001F680\U0001F44D\U0001F3FD"
         "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466\U0001F1E9\U0001F1EA\U0001F431\U0001F436"
         "\U0001F98A",
         "\U0001F600\U0001F680\U0001F44D\U0001F3FD..."},
        {"a cut inside a joined emoji", "ABCDEFGHIJKLMN\U0001F468\u200D\U0001F469\u200D\U0001F467",
         "ABCDEFGHIJKLMN\U0001F468\u200D", "ABCD..."},
        {"right-to-left text",
         "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd \u0645\u0631\u062d\u0628\u0627",
         "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd \u0645\u0631\u062d\u0628\u0627",
         "\u05e9\u05dc\u05d5\u05dd..."},
        {"right-to-left override", "\u202Eevil.exe", "\u202Eevil.exe", "\u202Eevi..."},
        {"combining accents", Repeat("e\u0301", 10), Repeat("e\u0301", 8), "e\u0301e\u0301..."},
        {"only spaces", std::string(20, ' '), std::string(16, ' '), "    ..."},
        {"a few spaces", "   ", "   ", "   "},
        {"nothing", "", "", ""},
    };
    return cases;
}

TEST(NameFieldInput, FieldKeepsSixteenCleanCodePointsAndTheCardShowsTheCut) {
    // DD_NAME_SHOTS=DIR keeps the pictures for a look.
    TempDir scratch;
    const char* keep = std::getenv("DD_NAME_SHOTS");
    const std::filesystem::path shots = keep ? std::filesystem::path(keep) : scratch.path;
    int shot = 0;
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        GameRun run(dir.path);
        ASSERT_TRUE(run.Open());
        auto* field = run.Menu()->pseudoField;
        ASSERT_TRUE(run.runner->TapElement("pseudoField"));
        ASSERT_TRUE(field->IsFocused());
        for (int i = 0; i < 6; ++i) run.runner->Key("Backspace");
        ASSERT_EQ(field->Text(), "");
        if (c.oneKeyAtATime) {
            for (size_t i = 0; i < c.typed.size();) {
                size_t n = 1;
                while (i + n < c.typed.size() && (uint8_t(c.typed[i + n]) & 0xC0) == 0x80) ++n;
                run.runner->Type(c.typed.substr(i, n));
                i += n;
            }
        } else {
            run.runner->Type(c.typed);
        }
        EXPECT_EQ(field->Text(), c.field);
        EXPECT_LE(engine::utf8::Length(field->Text()), 16u);

        // Every value written on the way was clean, and the file holds the last one as valid UTF-8.
        for (const auto& pref : run.runner->EventsNamed("pref")) {
            if (pref["key"] != Constants::PLAYER_PSEUDO_KEY) continue;
            const std::string value = pref["value"];
            EXPECT_TRUE(engine::utf8::IsValid(value));
            EXPECT_FALSE(HasControl(value));
            EXPECT_LE(engine::utf8::Length(value), 16u);
        }
        const std::string file = ReadText(dir.path / "prefs.json");
        EXPECT_TRUE(engine::utf8::IsValid(file));
        platform::FilePreferenceStore::Entries entries;
        std::string error;
        std::vector<std::string> skipped;
        ASSERT_TRUE(platform::FilePreferenceStore::Parse(file, entries, error, skipped)) << error;
        EXPECT_EQ(entries.at(Constants::PLAYER_PSEUDO_KEY), platform::PrefEntry(c.field));

        ASSERT_TRUE(
            run.runner->Screenshot((shots / ("menu" + std::to_string(++shot) + ".png")).string(), &error))
            << error;
        run.runner->Key("Enter");
        EXPECT_FALSE(field->IsFocused());

        // The cut name on the player's card and in the results, in a picture that renders.
        std::string card, row;
        auto race = run.PlayRace(true, [&] {
            if (!card.empty() || !row.empty()) return;
            card = run.Manager().raceBoardController->playerContainer1->pseudo->text;
            for (auto& child : run.Manager().resultRoundController->playersParent->Children()) {
                auto* rowCard = child->GetComponent<game::PlayerContainer>();
                if (rowCard && rowCard->GetPlayer() && rowCard->GetPlayer()->index == 0)
                    row = rowCard->pseudo->text;
            }
            EXPECT_TRUE(run.runner->Screenshot((shots / ("results" + std::to_string(shot) + ".png")).string(),
                                               &error))
                << error;
        });
        EXPECT_TRUE(race.finished);
        EXPECT_EQ(card, c.card);
        EXPECT_EQ(row, c.card);
        EXPECT_TRUE(engine::utf8::IsValid(card));
        // The next race opens with the stored name in the field.
        EXPECT_EQ(run.Menu()->pseudoField->Text(), c.field);
    }
}

}  // namespace

// A cleared name is kept as the empty text: the next start shows an empty field, with no grey name in
// it, while a fresh install shows "Player" (the key has never been written).
TEST(NameFieldInput, AnEmptyNameSurvivesARestartAsEmpty) {
    TempDir dir;
    auto drawnTexts = [] {
        platform::RecordingPainter painter;
        engine::Engine::Get().Render(painter, GameRun::WIDTH, GameRun::HEIGHT);
        return painter.Texts();
    };
    auto contains = [](const std::vector<std::string>& texts, const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    {
        GameRun run(dir.path);
        ASSERT_TRUE(run.Open());
        EXPECT_EQ(run.Menu()->pseudoField->Text(), "Player");
        EXPECT_TRUE(contains(drawnTexts(), "Player"));
        ASSERT_TRUE(run.runner->TapElement("pseudoField"));
        run.runner->Key("End");  // the tap put the caret in the middle of the drawn name
        for (int i = 0; i < 6; ++i) run.runner->Key("Backspace");
        run.runner->Key("Enter");
        ASSERT_EQ(run.Menu()->pseudoField->Text(), "");
    }
    platform::FilePreferenceStore store(dir.path);
    ASSERT_TRUE(store.HasKey(Constants::PLAYER_PSEUDO_KEY));
    EXPECT_EQ(store.GetString(Constants::PLAYER_PSEUDO_KEY, "Player"), "");

    GameRun run(dir.path);
    ASSERT_TRUE(run.Open());
    EXPECT_EQ(run.Menu()->pseudoField->Text(), "");
    EXPECT_FALSE(contains(drawnTexts(), "Player"));
    EXPECT_TRUE(contains(drawnTexts(), "YOUR NAME"));
}

// The name field edits like a text field, driven through the real field with the runner's keys: the
// caret moves by code points (Left, Right, Home, End), Backspace and Delete act at it, Ctrl+A selects
// everything, and Ctrl+C, X and V go through the clipboard, all within the field's limits.
TEST(NameFieldInput, CaretKeysSelectionAndClipboardEditAtTheCaret) {
    GameRun run({});
    ASSERT_TRUE(run.Open());
    auto* field = run.Menu()->pseudoField;
    platform::Clipboard& clipboard = *platform::GetServices().clipboard;
    ASSERT_TRUE(run.runner->TapElement("pseudoField"));

    struct Step {
        const char* keyOrText;  // a key name, or text to type after "type "
        std::string text;       // the field afterwards
        size_t caret;           // in bytes
    };
    const std::vector<Step> steps = {
        {"Ctrl+A", "Player", 6},
        {"type Zo\u00eb Smith", "Zo\u00eb Smith", 10},  // typing replaces the selection
        {"Home", "Zo\u00eb Smith", 0},
        {"type Dr ", "Dr Zo\u00eb Smith", 3},
        {"Right", "Dr Zo\u00eb Smith", 4},
        {"Right", "Dr Zo\u00eb Smith", 5},
        {"Right", "Dr Zo\u00eb Smith", 7},  // over the two bytes of one code point
        {"Delete", "Dr Zo\u00ebSmith", 7},
        {"Backspace", "Dr ZoSmith", 5},
        {"Left", "Dr ZoSmith", 4},
        {"Backspace", "Dr oSmith", 3},
        {"End", "Dr oSmith", 9},
        {"Delete", "Dr oSmith", 9},  // nothing after the caret
        {"Backspace", "Dr oSmit", 8},
        {"Home", "Dr oSmit", 0},
        {"Left", "Dr oSmit", 0},  // nothing before it
        {"Backspace", "Dr oSmit", 0},
        // The limit counts what stays: 8 kept, room for 8 more; controls are dropped first.
        {"type A\tB\nCDEFGHIJKL", "ABCDEFGHDr oSmit", 8},
        {"type Z", "ABCDEFGHDr oSmit", 8},  // full
        {"Ctrl+A", "ABCDEFGHDr oSmit", 16},
        {"Ctrl+C", "ABCDEFGHDr oSmit", 16},
        {"type Mia", "Mia", 3},              // a full field takes typing over a selection
        {"Ctrl+V", "MiaABCDEFGHDr oS", 16},  // pasted up to the limit
        {"Ctrl+A", "MiaABCDEFGHDr oS", 16},
        {"Ctrl+X", "", 0},
        {"Ctrl+V", "MiaABCDEFGHDr oS", 16},
        {"Left", "MiaABCDEFGHDr oS", 15},
        {"Ctrl+C", "MiaABCDEFGHDr oS", 15},  // nothing selected: the clipboard keeps its text
        {"Ctrl+X", "MiaABCDEFGHDr oS", 15},
        {"Ctrl+A", "MiaABCDEFGHDr oS", 16},
        {"Right", "MiaABCDEFGHDr oS", 16},  // a move ends the selection at its edge
        {"Ctrl+A", "MiaABCDEFGHDr oS", 16},
        {"Left", "MiaABCDEFGHDr oS", 0},
        {"Ctrl+A", "MiaABCDEFGHDr oS", 16},
        {"Backspace", "", 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.keyOrText);
        const std::string step = s.keyOrText;
        if (step.rfind("type ", 0) == 0)
            run.runner->Type(step.substr(5));
        else
            ASSERT_TRUE(run.runner->Key(step));
        EXPECT_EQ(field->Text(), s.text);
        EXPECT_EQ(field->Caret(), s.caret);
        EXPECT_TRUE(field->IsFocused());
        EXPECT_EQ(PreferenceService::Get<std::string>(Constants::PLAYER_PSEUDO_KEY, "Player"), s.text);
    }
    EXPECT_EQ(clipboard.GetText(), "MiaABCDEFGHDr oS");  // from the cut

    // A pasted clipboard is cleaned like typing: controls and broken bytes are dropped.
    clipboard.SetText("Ann\r\nBob\xff\x01");
    ASSERT_TRUE(run.runner->Key("Ctrl+V"));
    EXPECT_EQ(field->Text(), "AnnBob");
    // Without focus the keys edit nothing.
    run.runner->Key("Enter");
    ASSERT_FALSE(field->IsFocused());
    for (const char* key : {"Home", "Delete", "Ctrl+A", "Ctrl+X", "Backspace"}) run.runner->Key(key);
    EXPECT_EQ(field->Text(), "AnnBob");
}

// A click puts the caret at the nearest code point boundary of the text as drawn, and the focused field
// draws the caret there.
TEST(NameFieldInput, AClickPlacesTheCaretWhereTheTextIsDrawn) {
    GameRun run({});
    ASSERT_TRUE(run.Open());
    auto* field = run.Menu()->pseudoField;
    engine::Element* e = field->GetElement();
    platform::RecordingPainter painter;
    // Draws a frame and returns the caret's centre x in pixels, if one is drawn in the field.
    auto drawCaret = [&]() -> std::optional<float> {
        engine::Engine::Get().Render(painter, GameRun::WIDTH, GameRun::HEIGHT);
        for (const auto& op : painter.Ops())
            if (op.kind == platform::OpKind::FillRoundedRect && op.rect.w < 10.f && op.rect.h > 20.f &&
                op.color.r == field->textColor.r && op.color.b == field->textColor.b)
                return op.rect.x + op.rect.w / 2;
        return std::nullopt;
    };
    // Clicks the field at a share of its width from its left edge, after a frame is drawn.
    auto click = [&](float share) {
        drawCaret();
        const engine::Rect r = e->WorldRect();
        const float s = engine::CanvasScale();
        run.runner->Tap({(r.x + share * r.w) * s / GameRun::WIDTH, (r.y + r.h / 2) * s / GameRun::HEIGHT});
    };
    EXPECT_FALSE(drawCaret());

    ASSERT_TRUE(run.runner->TapElement("pseudoField"));
    run.runner->Key("Ctrl+A");
    run.runner->Type("ABCDEFGH");
    click(0.5f);
    EXPECT_EQ(field->Caret(), 4u);  // the middle of the centred text
    const auto middle = drawCaret();
    ASSERT_TRUE(middle);
    run.runner->Type("-");
    EXPECT_EQ(field->Text(), "ABCD-EFGH");
    click(0.02f);  // left of the text: its start
    EXPECT_EQ(field->Caret(), 0u);
    const auto start = drawCaret();
    click(0.98f);  // right of it: its end
    EXPECT_EQ(field->Caret(), field->Text().size());
    const auto end = drawCaret();
    ASSERT_TRUE(start && end);
    EXPECT_LT(*start, *middle);
    EXPECT_GT(*end, *middle);
    // Each boundary is reachable: a click a little right of the start lands after the first letter.
    const float letter = (*end - *start) / 9.f / (e->WorldRect().w * engine::CanvasScale());
    click((*start - e->WorldRect().x * engine::CanvasScale()) / (e->WorldRect().w * engine::CanvasScale()) +
          letter * 1.2f);
    EXPECT_EQ(field->Caret(), 1u);
    run.runner->Key("Enter");
    EXPECT_FALSE(drawCaret());
}

// As in any text field: a double click selects the word under the pointer and a triple click all of the
// text; Shift with Left, Right, Home and End moves the caret and keeps the selection's other end, so
// typing, erasing and copying act on what was selected.
TEST(NameFieldInput, DoubleClicksAndShiftedCaretKeysSelect) {
    GameRun run({});
    ASSERT_TRUE(run.Open());
    auto* field = run.Menu()->pseudoField;
    engine::Element* e = field->GetElement();
    platform::Clipboard& clipboard = *platform::GetServices().clipboard;
    ASSERT_TRUE(run.runner->TapElement("pseudoField"));
    run.runner->Key("Ctrl+A");
    run.runner->Type("Zo\u00eb van Dyke");
    // Where code point `k` of the text is drawn, in pixels: the text is centred in the field and the
    // recording painter gives every code point the same width.
    platform::RecordingPainter painter;
    auto codePointAt = [&](size_t k) {
        engine::Engine::Get().Render(painter, GameRun::WIDTH, GameRun::HEIGHT);
        const size_t n = engine::utf8::Length(field->Text());
        float size = 0;
        for (const auto& op : painter.Ops())
            if (op.kind == platform::OpKind::DrawText && op.text == field->Text()) size = op.style.sizePx;
        const float width = painter.MeasureText(field->Text(), size);
        const engine::Vec2 c = engine::Engine::Get().ScreenCenter(e);
        return engine::Vec2{c.x + (float(k) + 0.5f - float(n) / 2.f) * width / float(n), c.y};
    };
    auto clickAt = [&](engine::Vec2 px, int clicks) {
        engine::Engine::Get().PointerDown(px, clicks);
        engine::Engine::Get().PointerUp(px);
        run.runner->Step();
    };
    struct Step {
        const char* action;  // "double K", "triple K", a key name, or "type TEXT"
        std::string text, selected;
    } steps[] = {
        {"double 5", "Zo\u00eb van Dyke", "van"},
        {"Shift+Right", "Zo\u00eb van Dyke", "van "},
        {"Shift+End", "Zo\u00eb van Dyke", "van Dyke"},
        {"Shift+Home", "Zo\u00eb van Dyke", "Zo\u00eb "},  // from the word's start, where the selection began
        {"Shift+Left", "Zo\u00eb van Dyke", "Zo\u00eb "},
        {"Ctrl+C", "Zo\u00eb van Dyke", "Zo\u00eb "},
        {"type Al ", "Al van Dyke", ""},
        {"double 0", "Al van Dyke", "Al"},
        {"double 2", "Al van Dyke", " "},  // a run of spaces is a word of its own
        {"double 10", "Al van Dyke", "Dyke"},
        {"Shift+Left", "Al van Dyke", "Dyk"},  // the caret was at the word's end
        {"Backspace", "Al van e", ""},
        {"triple 1", "Al van e", "Al van e"},
        {"Delete", "", ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.action);
        const std::string step = s.action;
        if (step.rfind("double ", 0) == 0 || step.rfind("triple ", 0) == 0)
            clickAt(codePointAt(std::stoul(step.substr(7))), step[0] == 'd' ? 2 : 3);
        else if (step.rfind("type ", 0) == 0)
            run.runner->Type(step.substr(5));
        else
            ASSERT_TRUE(run.runner->Key(step));
        EXPECT_EQ(field->Text(), s.text);
        EXPECT_EQ(field->SelectedText(), s.selected);
        EXPECT_TRUE(field->IsFocused());
    }
    EXPECT_EQ(clipboard.GetText(), "Zo\u00eb ");
}
