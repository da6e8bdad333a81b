// The drawing screen's steps, its strokes and the race it sends.
#include "game/draw/DrawScreen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "game/content/DrawingAsset.h"
#include "game/core/Constants.h"
#include "game/core/DrawType.h"
#include "game/core/DrawTypeHelper.h"
#include "game/core/GameStatics.h"
#include "game/draw/DoodleCode.h"
#include "game/menus/LoadingManager.h"
#include "game/services/PreferenceService.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Sharer.h"
#include "platform/Trace.h"

namespace game {
namespace {

using Kestrune::Storage::PreferenceService;

// The list lives in GameStatics rather than in the screen, so unsent doodles outlast a trip to the
// menu.
std::vector<Doodle>& Drawn() {
    return GameStatics::Get().doodle.drawn;
}

// Changes ASCII letters only and leaves the bytes of others alone, so "zèbre" becomes "ZèBRE". It
// is used for display; the stored word keeps its case.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

}  // namespace

void DrawScreen::Start() {
    // The listener reads _offered when pressed, not now, so adding it once serves every later
    // offer of words.
    for (int i = 0; i < 3; ++i)
        if (wordButtons[i]) wordButtons[i]->onClick.AddListener([this, i] { StartDrawing(_offered[i], ""); });
    if (wordField) wordField->characterLimit = int(Doodle::MAX_WORD_CHARACTERS);
    if (typedButton)
        typedButton->onClick.AddListener([this] {
            // The emptiness test comes after cleaning, so text of which nothing is left is refused
            // as well.
            std::string word = Doodle::CleanWord(wordField ? wordField->Text() : "");
            if (word.empty()) {
                if (note) note->text = "Type a word first";
                return;
            }
            // A word of the catalogue is that kind; any other takes the place of a catalogue word, whose row
            // gives the three wrong answers.
            if (int row = Doodle::CatalogueRow(word); row >= 0)
                StartDrawing(row, "");
            else
                StartDrawing(engine::Random::Range(0, DRAW_TYPE_COUNT), word);
        });
    if (undoButton) undoButton->onClick.AddListener([this] { Undo(); });
    if (clearButton) clearButton->onClick.AddListener([this] { Clear(); });
    if (doneButton) doneButton->onClick.AddListener([this] { Done(); });
    if (anotherButton) anotherButton->onClick.AddListener([this] { OfferWords(); });
    if (sendButton) sendButton->onClick.AddListener([this] { Send(); });
    if (menuButton) menuButton->onClick.AddListener([] { LoadingManager::GoToLoadingMenu(); });
    // OfferWords returns without showing a step when the list is full, so three unsent doodles are
    // dropped first. One or two are kept, and the title carries on with "DOODLE 2 OF 3" or "DOODLE
    // 3 OF 3".
    if (Drawn().size() >= DoodleCode::MAX_DOODLES) Drawn().clear();
    OfferWords();
}

void DrawScreen::OfferWords() {
    if (Drawn().size() >= DoodleCode::MAX_DOODLES) return;
    // Three different words of the catalogue.
    for (int i = 0; i < 3; ++i) {
        int row;
        do {
            // Only the entries already filled are searched: with 7 in the first place, another 7
            // for the second is drawn again. The loop needs a catalogue of at least three rows to
            // end.
            row = engine::Random::Range(0, DRAW_TYPE_COUNT);
        } while (std::find(_offered, _offered + i, row) != _offered + i);
        _offered[i] = row;
        if (wordLabels[i]) wordLabels[i]->text = Upper(DrawTypeHelper::GetLabelByDrawType(DrawType(row)));
    }
    if (wordField) wordField->SetText("");
    if (note) note->text = "";
    ShowStep(Step::Word);
}

void DrawScreen::StartDrawing(int row, const std::string& typedWord) {
    // Ignores a further word press once drawing has begun, which would otherwise wipe the strokes
    // and restart the clock.
    if (_step != Step::Word) return;
    _row = row;
    _word = typedWord;
    _elapsed = 0.f;
    // Negative means no stroke has begun; zero could not say so, being a valid time for a first
    // press.
    _firstDown = -1.f;
    _lastUp = 0.f;
    _inStroke = false;
    // The word buttons overlap the place where the card now appears, so the press that chose the
    // word could otherwise start a stroke. Tick drops one frame's samples for this.
    _skipSamples = true;
    _current.clear();
    _raw.clear();
    _kept.clear();
    if (wordField) wordField->SetFocused(false);
    const std::string shown = _word.empty() ? DrawTypeHelper::GetLabelByDrawType(DrawType(row)) : _word;
    if (title) title->text = "DRAW: " + Upper(shown);
    if (note) note->text = "";
    ShowInk();
    ShowStep(Step::Drawing);
}

void DrawScreen::Undo() {
    if (_step != Step::Drawing || _inStroke || _raw.empty()) return;
    // _raw and _kept hold the same finished strokes, full and simplified, in the same order, so
    // they must shrink together. The clock is not turned back.
    _raw.pop_back();
    _kept.pop_back();
    ShowInk();
}

void DrawScreen::Clear() {
    if (_step != Step::Drawing || _inStroke) return;
    _raw.clear();
    _kept.clear();
    ShowInk();
}

// Reached from the button or from Tick at the time limit. With no strokes, the button leaves the
// step as it is, while the limit moves on without adding a doodle.
void DrawScreen::Done() {
    if (_step != Step::Drawing) return;
    // A stroke still held down is closed at the present time so that its ink counts. _kept gets no
    // entry here because the fitted strokes replace it below.
    if (_inStroke) {
        _inStroke = false;
        _lastUp = _elapsed;
        _raw.push_back(_current);
        _current.clear();
    }
    const bool timeUp = _elapsed >= LIMIT_SECONDS;
    if (_raw.empty() && !timeUp) {
        if (note) note->text = "Draw something first";
        return;
    }
    if (!_raw.empty()) {
        Doodle d;
        d.row = _row;
        d.word = _word;
        // Fits the raw points rather than _kept, so that simplification is not applied on top of
        // an earlier one.
        d.strokes = FitStrokes(_raw, TOLERANCE);
        // Time runs from the first press to the last release, leaving out the thinking before it:
        // a press at 2.0 s and a release at 9.34 s give 7.34 s, stored as 73 tenths.
        const float seconds = std::max(_lastUp - std::max(_firstDown, 0.f), 0.1f);
        d.tenths = std::clamp(int(std::lround(seconds * 10.f)), 1, Doodle::MAX_TENTHS);
        _kept = d.strokes;
        ShowInk();
        if (platform::Trace::Enabled())
            platform::Trace::Emit(
                "doodle",
                {{"word", _word.empty() ? DrawTypeHelper::GetLabelByDrawType(DrawType(_row)) : _word},
                 {"strokes", d.strokes.size()},
                 {"points", d.PointCount()},
                 {"seconds", d.Seconds()}});
        // Moves the doodle away, so the trace above has to read it first.
        Drawn().push_back(std::move(d));
        if (note) note->text = "";
    } else if (note) {
        note->text = "Nothing was drawn in time";
    }
    const size_t n = Drawn().size();
    if (title) title->text = std::to_string(n) + (n == 1 ? " DOODLE" : " DOODLES") + " READY";
    ShowStep(Step::Next);
}

void DrawScreen::Send() {
    // The list is emptied further down, so a second press finds nothing and makes no second code.
    if (Drawn().empty()) return;
    DoodleCode code;
    // The receiver's race is played from this seed, which is why it travels in the code. The picks
    // stay empty, which marks the race as a first sending and not a reply.
    code.seed = engine::Random::Bits32();
    code.name = PreferenceService::Get<std::string>(Constants::PLAYER_PSEUDO_KEY, "Player");
    code.doodles = Drawn();
    const std::string text = code.Encode();
    Drawn().clear();
    platform::Log::Write("doodle race code " + text + " (race it with --race " + text + ")");
    if (platform::Trace::Enabled()) platform::Trace::Emit("challenge", {{"code", text}});
    std::string said = "CODE MADE";
    if (platform::Sharer* sharer = platform::GetServices().sharer) {
        platform::ShareItem item;
        item.code = text;
        said = sharer->Share(item);
        if (platform::Trace::Enabled())
            platform::Trace::Emit("share", {{"code", text}, {"text", ""}, {"note", said}});
    }
    if (title) title->text = "SENT!";
    if (note) note->text = said;
    if (anotherButton) anotherButton->GetElement()->SetActive(false);
    if (sendButton) sendButton->GetElement()->SetActive(false);
}

// Call it after changing the list of doodles, since the title and the buttons depend on its size.
// Only the word step's title is set here; the callers set the others.
void DrawScreen::ShowStep(Step step) {
    _step = step;
    if (wordPanel) wordPanel->SetActive(step == Step::Word);
    if (drawPanel) drawPanel->SetActive(step == Step::Drawing);
    if (nextPanel) nextPanel->SetActive(step == Step::Next);
    if (card) card->Parent()->SetActive(step != Step::Word);
    if (step == Step::Word && title)
        title->text = Drawn().empty() ? "PICK A WORD TO DRAW"
                                      : "DOODLE " + std::to_string(Drawn().size() + 1) + " OF 3";
    if (step == Step::Next) {
        if (anotherButton) anotherButton->GetElement()->SetActive(Drawn().size() < DoodleCode::MAX_DOODLES);
        if (sendButton) sendButton->GetElement()->SetActive(!Drawn().empty());
    }
    ShowTimer();
}

void DrawScreen::Tick() {
    if (_step != Step::Drawing) return;
    // Samples are taken before the clock advances and before the limit is checked, so the last
    // frame's ink is in place when Done closes the doodle.
    if (!std::exchange(_skipSamples, false)) TakeSamples();
    _elapsed += engine::Time::DeltaTime();
    ShowTimer();
    if (_elapsed >= LIMIT_SECONDS) Done();
}

engine::Vec2 DrawScreen::ToGrid(engine::Vec2 px) const {
    // The grid's square centred in the card, as the game's drawings are shown.
    const engine::Rect r = engine::Engine::Get().ScreenRect(card);
    // The floor of 1 keeps the divisions below valid for a card without area.
    const float side = std::max(std::min(r.w, r.h), 1.f);
    const float left = r.x + (r.w - side) * 0.5f;
    const float top = r.y + (r.h + side) * 0.5f;
    const float g = DrawingAsset::GRID;
    // Screen y grows upwards and grid y downwards, hence top minus px.y. On a 400 by 300 card at
    // the origin, side is 300, left 50 and top 300, so (200, 150) lands at half the grid both
    // ways, and x = 20 is clamped to 0.
    return {std::clamp((px.x - left) / side * g, 0.f, g - 1.f),
            std::clamp((top - px.y) / side * g, 0.f, g - 1.f)};
}

void DrawScreen::TakeSamples() {
    using Phase = engine::PointerSample::Phase;
    const auto& samples = engine::Engine::Get().Input().samples;
    if (samples.empty() || !card) return;
    const engine::Rect r = engine::Engine::Get().ScreenRect(card);
    bool changed = false;
    for (const auto& s : samples) {
        if (s.phase == Phase::Down) {
            // A stroke starts only on the card; a press elsewhere is a button's.
            if (!r.Contains(s.px)) continue;
            _inStroke = true;
            if (_firstDown < 0.f) _firstDown = _elapsed;
            // Begins with the pressed point, so a plain tap still makes a stroke, of its press and
            // release points.
            _current.assign(1, ToGrid(s.px));
            changed = true;
        } else if (_inStroke) {
            _current.push_back(ToGrid(s.px));
            changed = true;
            if (s.phase == Phase::Up) {
                _inStroke = false;
                _lastUp = _elapsed;
                _raw.push_back(_current);
                auto kept = SimplifyStrokes({_current}, TOLERANCE);
                // Relies on one stroke coming back for the one passed in, which keeps _kept level
                // with _raw for Undo.
                _kept.push_back(kept.front());
                _current.clear();
            }
        }
    }
    if (changed) ShowInk();
}

void DrawScreen::ShowInk() {
    if (!ink) return;
    auto drawing = std::make_shared<DrawingAsset>();
    for (const auto& stroke : _kept) {
        std::vector<engine::Vec2> points;
        for (DoodlePoint p : stroke) points.push_back({float(p.x), float(p.y)});
        drawing->strokes.push_back(std::move(points));
    }
    // The stroke in progress is shown unsimplified, and it settles into its simplified form on
    // release.
    if (!_current.empty()) drawing->strokes.push_back(_current);
    ink->SetDrawing(drawing);
    ink->shareOverride = 1.f;
}

void DrawScreen::ShowTimer() {
    const float left = std::max(LIMIT_SECONDS - _elapsed, 0.f);
    if (timerFill) timerFill->SetFillAmount(std::clamp(_elapsed / LIMIT_SECONDS, 0.f, 1.f));
    // Rounds up, so 4.2 s left reads "5 S" and "0 S" appears only when time is up.
    if (timerLabel) timerLabel->text = std::to_string(int(std::ceil(left))) + " S";
}

}  // namespace game
