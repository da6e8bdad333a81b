// Doodle races in the game scene: planning, the rounds' doodles and words, the end line and the reply.
#include "game/draw/DoodleRace.h"

#include <cstdio>

#include "engine/Animator.h"
#include "game/content/DrawingContent.h"
#include "game/content/StrokeDrawing.h"
#include "game/core/DrawTypeHelper.h"
#include "game/core/GameStatics.h"
#include "game/core/LevelHandlers.h"
#include "game/core/Question.h"
#include "game/race/RaceSession.h"
#include "game/round/DrawingController.h"
#include "platform/Log.h"

namespace game {
namespace {

DoodleState& State() {
    return GameStatics::Get().doodle;
}

// The right button (1..4) of a doodle's round.
int RightButton(const Doodle& d) {
    Question q;
    q.SetCurrentDraw(DrawType(d.row));
    auto answers = q.GetAnswers();
    for (size_t i = 0; i < answers.size(); ++i)
        if (answers[i] == q.currentDraw) return int(i) + 1;
    return 0;
}

}  // namespace

bool DoodleRace::PlanText(std::string_view text, std::string& error) {
    if (DoodleCode::IsDoodleText(text)) {
        auto code = DoodleCode::Decode(text, error);
        if (!code) return false;
        Plan(*code);
        return true;
    }
    auto code = RaceCode::Decode(text, error);
    if (!code) return false;
    RaceSession::PlanCode(*code);
    return true;
}

void DoodleRace::Plan(const DoodleCode& code) {
    // The race session plays it outside the progression, at the saved level, from its seed.
    RaceCode race;
    race.seed = code.seed;
    race.name = code.name;
    race.flag = code.flag;
    // A race sent back carries the friend's picks, round by round, as a code race carries the sender's.
    race.rounds = code.picks;
    GameStatics::Get().race.planned = PlannedRace{RaceKind::Doodle, race, {}};
    State().planned = code;
}

void DoodleRace::BeginScene() {
    DoodleState& s = State();
    if (RaceSession::Kind() == RaceKind::Doodle && s.planned) {
        s.race = std::move(s.planned);
    } else if (RaceSession::Kind() != RaceKind::Doodle) {
        s.race.reset();
    }
    s.planned.reset();
}

bool DoodleRace::Active() {
    return RaceSession::Kind() == RaceKind::Doodle && State().race.has_value();
}

const DoodleCode* DoodleRace::Race() {
    return Active() ? &*State().race : nullptr;
}

const Doodle* DoodleRace::RoundDoodle(int indexRound) {
    const DoodleCode* race = Race();
    if (!race || indexRound < 1 || size_t(indexRound) > race->doodles.size()) return nullptr;
    return &race->doodles[size_t(indexRound - 1)];
}

int DoodleRace::RoundCount() {
    const DoodleCode* race = Race();
    return race ? int(race->doodles.size()) : 0;
}

const Doodle* DoodleRace::CurrentDoodle() {
    return RoundDoodle(RaceSession::CurrentRound());
}

std::string DoodleRace::Label(DrawType type) {
    const Doodle* d = CurrentDoodle();
    if (d && !d->word.empty() && int(type) == d->row) return d->word;
    return DrawTypeHelper::GetLabelByDrawType(type);
}

engine::Element* DoodleRace::MakeDrawing(engine::Element* parent) {
    const Doodle* d = CurrentDoodle();
    if (!d || !parent) return nullptr;
    engine::Element* e = parent->CreateChild("DoodleContainer");
    e->rect.Stretch({0.f, 0.f}, {1.f, 1.f});
    // One clip as long as the round: the ink is all down at the drawer's own time (the round's length at
    // most), at the pace the round is played (the fast mode shortens both).
    auto base = MakeDrawingBaseController();
    engine::AnimationClip clip{"Doodle", DrawingController::NORMAL_DURATION, false, {}};
    e->AddComponent<engine::Animator>()->SetController(
        engine::AnimatorController::Override(*base, "DoodleOverride", {clip}));
    auto* ink = e->AddComponent<StrokeDrawing>();
    ink->SetDrawing(d->ToDrawing());
    ink->inkEnd = std::min(d->Seconds() / DrawingController::NORMAL_DURATION, 1.f);
    return e;
}

bool DoodleRace::IsLastRound(int indexRound) {
    return Active() && indexRound >= RoundCount();
}

namespace {

// How many of a race's doodles `picks` guessed, and the seconds those right picks took.
std::pair<int, std::string> Guessed(const DoodleCode& race, const std::vector<RacePick>& picks) {
    int guessed = 0, frames = 0;
    for (size_t i = 0; i < race.doodles.size() && i < picks.size(); ++i)
        if (picks[i].button != 0 && picks[i].button == RightButton(race.doodles[i])) {
            ++guessed;
            frames += picks[i].frame;
        }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", double(frames) / RaceSession::FRAMES_PER_SECOND);
    std::string line = std::to_string(guessed) + " of " + std::to_string(race.doodles.size());
    if (guessed > 0) line += " in " + std::string(seconds) + " s";
    return {guessed, line};
}

}  // namespace

std::string DoodleRace::EndLine() {
    const DoodleCode* race = Race();
    if (!race || !RaceSession::Finished()) return "";
    const std::string you = Guessed(*race, GameStatics::Get().race.picks).second;
    std::string sender = race->name.empty() ? "Friend" : LevelHandlers::ShortenPlayerName(race->name);
    // A race sent back by someone who raced the doodles: how they did beside how the player did.
    if (!race->picks.empty())
        return sender + " guessed " + Guessed(*race, race->picks).second + ", you " + you;
    return sender + " drew, you guessed " + you;
}

bool DoodleRace::Replied() {
    const DoodleState& s = State();
    const auto& race = s.race ? s.race : s.planned;
    return race && !race->picks.empty();
}

std::string DoodleRace::ReplyCode(const std::vector<RacePick>& picks, const std::string& name) {
    const DoodleCode* race = Race();
    if (!race) return "";
    DoodleCode reply = *race;
    reply.name = name;
    reply.flag = FlagType::UNITED_STATE;
    reply.picks.assign(race->doodles.size(), RacePick{});
    for (size_t i = 0; i < picks.size() && i < reply.picks.size(); ++i) reply.picks[i] = picks[i];
    return reply.Encode();
}

}  // namespace game
