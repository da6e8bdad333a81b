// Races from seeds: the race of each game scene, its recorded picks, its code, the ghost and the daily race.
#include "game/race/RaceSession.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "game/core/Constants.h"
#include "game/core/DataState.h"
#include "game/core/GameStatics.h"
#include "game/core/LevelHandlers.h"
#include "game/core/Question.h"
#include "game/draw/DoodleRace.h"
#include "game/services/PreferenceService.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Trace.h"

namespace game {
namespace {

using Kestrune::Storage::PreferenceService;

// The right button (1..4) of round `indexRound` of a race that starts at `start` in the drawing order.
int RightButton(int start, int indexRound) {
    const auto& sequence = DataState::GetSequence();
    int n = int(sequence.size());
    int position = ((start + indexRound - 1) % n + n) % n;
    Question question;
    question.SetCurrentDraw(sequence[size_t(position)]);
    auto answers = question.GetAnswers();
    for (size_t i = 0; i < answers.size(); ++i)
        if (answers[i] == question.currentDraw) return int(i) + 1;
    return 0;
}

}  // namespace

RaceState& RaceSession::State() {
    return GameStatics::Get().race;
}

void RaceSession::PlanCode(const RaceCode& code) {
    State().planned = PlannedRace{RaceKind::Code, code, {}};
}

void RaceSession::Refuse(const std::string& why) {
    platform::Log::Write("race refused: " + why);
    State().refused = true;
}

void RaceSession::PlanDaily(const RaceDate& date) {
    State().planned = PlannedRace{RaceKind::Daily, DailyRace(date), date};
}

RaceDate RaceSession::Today() {
    platform::Clock* clock = platform::GetServices().clock;
    if (!clock) return {};
    platform::LocalDateTime now = clock->UtcNow();
    return {now.year, now.month, now.day};
}

void RaceSession::BeginScene() {
    RaceState& s = State();
    s.picks.clear();
    s.round = 0;
    s.finished = s.won = false;
    if (s.planned) {
        s.kind = s.planned->kind;
        s.race = s.planned->code;
        s.date = s.planned->date;
        s.planned.reset();
        // A friend's doodles are raced at the level the player has reached.
        if (s.kind == RaceKind::Doodle)
            s.race.level = PreferenceService::Get<int32_t>(Constants::CURRENT_LEVEL_KEY, 1);
    } else {
        s.kind = RaceKind::Normal;
        s.race = RaceCode{};
        s.race.seed = engine::Random::Bits32();
        s.race.level = PreferenceService::Get<int32_t>(Constants::CURRENT_LEVEL_KEY, 1);
        s.race.start = DataState::SavedPosition();
    }
    s.position = s.race.start;
    engine::Random::Seed(s.race.seed);
}

RaceKind RaceSession::Kind() {
    return State().kind;
}

bool RaceSession::IsSpecial() {
    return State().kind != RaceKind::Normal;
}

int32_t RaceSession::Level() {
    if (IsSpecial()) return State().race.level;
    return PreferenceService::Get<int32_t>(Constants::CURRENT_LEVEL_KEY, 1);
}

int RaceSession::Position() {
    return State().position;
}

void RaceSession::Advance() {
    RaceState& s = State();
    s.position = s.position + 1 < DataState::SEQUENCE_LENGTH ? s.position + 1 : 0;
}

std::string RaceSession::MenuTitle() {
    switch (Kind()) {
        case RaceKind::Code:
            return "vs " + GhostName();
        case RaceKind::Daily:
            return "Daily race";
        case RaceKind::Doodle:
            return GhostName() + (DoodleRace::Replied() ? " raced your doodles" : " drew for you");
        case RaceKind::Normal:
            break;
    }
    if (State().refused) {
        State().refused = false;
        return "Bad race link";
    }
    return "";
}

void RaceSession::RoundStarted(int indexRound) {
    RaceState& s = State();
    if (indexRound < 1) return;
    if (s.picks.size() < size_t(indexRound)) s.picks.resize(size_t(indexRound));
    s.round = indexRound;
    s.roundStart = engine::Engine::Get().GameTime();
}

void RaceSession::RoundEnded() {
    State().round = 0;
}

void RaceSession::HumanPicked(int button, int points) {
    RaceState& s = State();
    if (s.round < 1 || s.finished) return;
    s.picks[size_t(s.round - 1)] = {button, points, FramesSinceRoundStart()};
}

int RaceSession::CurrentRound() {
    return State().round;
}

int RaceSession::FramesSinceRoundStart() {
    const RaceState& s = State();
    if (s.round < 1) return 0;
    return int(std::llround((engine::Engine::Get().GameTime() - s.roundStart) * FRAMES_PER_SECOND));
}

std::optional<RacePick> RaceSession::GhostPick(int indexRound) {
    const RaceState& s = State();
    if (s.kind != RaceKind::Code || indexRound < 1 || size_t(indexRound) > s.race.rounds.size())
        return std::nullopt;
    return s.race.rounds[size_t(indexRound - 1)];
}

std::string RaceSession::GhostName() {
    // A sender who cleared their name is still someone to race.
    const std::string& name = State().race.name;
    return name.empty() ? "Friend" : LevelHandlers::ShortenPlayerName(name);
}

FlagType RaceSession::GhostFlag() {
    return State().race.flag;
}

void RaceSession::Finish(bool win) {
    RaceState& s = State();
    if (s.finished) return;
    s.finished = true;
    s.won = win;
    RaceCode out;
    out.seed = s.race.seed;
    out.level = s.race.level;
    out.start = s.race.start;
    out.name = PreferenceService::Get<std::string>(Constants::PLAYER_PSEUDO_KEY, "Player");
    out.flag = FlagType::UNITED_STATE;
    out.rounds = s.picks;
    s.lastKind = s.kind;
    s.lastCode = s.kind == RaceKind::Doodle ? DoodleRace::ReplyCode(s.picks, out.name) : out.Encode();
    s.lastSummary = s.kind == RaceKind::Daily ? DailySummary() : "";
    platform::Log::Write("race code " + s.lastCode + " (race it with --race " + s.lastCode + ")");
    if (platform::Trace::Enabled()) platform::Trace::Emit("challenge", {{"code", s.lastCode}});
}

bool RaceSession::Finished() {
    return State().finished;
}

int RaceSession::PointsOf(const std::vector<RacePick>& picks, int start) {
    int total = 0;
    for (size_t i = 0; i < picks.size(); ++i)
        if (picks[i].button != 0 && picks[i].button == RightButton(start, int(i) + 1))
            total += picks[i].points;
    return total;
}

std::string RaceSession::CompareLine() {
    const RaceState& s = State();
    if (s.kind != RaceKind::Code || !s.finished) return "";
    return GhostName() + " " + std::to_string(PointsOf(s.race.rounds, s.race.start)) + " - you " +
           std::to_string(PointsOf(s.picks, s.race.start));
}

std::string RaceSession::DailySummary() {
    const RaceState& s = State();
    std::string line = "Doodle Derby daily " + s.date.ToText() + ":";
    for (size_t i = 0; i < s.picks.size(); ++i) {
        const RacePick& p = s.picks[i];
        line += " " + std::to_string(p.button == RightButton(s.race.start, int(i) + 1) ? p.points : 0);
    }
    line += s.won ? " - won" : " - lost";
    return line;
}

const std::string& RaceSession::LastCode() {
    return State().lastCode;
}

const std::string& RaceSession::LastSummary() {
    return State().lastSummary;
}

}  // namespace game
