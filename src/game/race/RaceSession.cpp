// Races from seeds: the race of each game scene, its recorded picks, its code, the ghost and the daily race.
#include "game/race/RaceSession.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "game/core/Constants.h"
#include "game/core/DataState.h"
#include "game/core/GameStatics.h"
#include "game/core/LevelHandlers.h"
#include "game/core/Question.h"
#include "game/core/Utf8.h"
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
    // Round 1 is the start itself, and the order wraps: with 24 drawings, start 22 and round 4
    // give 25 % 24 = 1. The added n keeps a negative remainder in range.
    int position = ((start + indexRound - 1) % n + n) % n;
    Question question;
    // A code stores button numbers, not words, so scoring rebuilds the round's question. It relies
    // on GetAnswers putting a drawing's answers in the same order as when the race was run.
    question.SetCurrentDraw(sequence[size_t(position)]);
    auto answers = question.GetAnswers();
    for (size_t i = 0; i < answers.size(); ++i)
        if (answers[i] == question.currentDraw) return int(i) + 1;
    return 0;
}

// Points of round `indexRound` (1-based) of a run of picks: the pick's points when it was right.
int RoundPoints(const std::vector<RacePick>& picks, int start, int indexRound) {
    // Rounds beyond the picks score 0, so callers such as PointsOver may ask past the end.
    if (indexRound < 1 || size_t(indexRound) > picks.size()) return 0;
    const RacePick& p = picks[size_t(indexRound - 1)];
    // A wrong pick keeps its points in the code but earns none here.
    return p.button != 0 && p.button == RightButton(start, indexRound) ? p.points : 0;
}

// Where a run of picks got to: the round in which it reached the finish (0 for never), its points then,
// and the frame of that round's pick.
struct Run {
    int finishRound = 0;
    int points = 0;
    int frame = 0;
};

Run RunOf(const std::vector<RacePick>& picks, int start) {
    Run run;
    for (int round = 1; size_t(round) <= picks.size(); ++round) {
        // Adding stops at the round that reaches the finish, so later picks do not count. The
        // points may overshoot FINISH_POINTS, and FriendLine uses that surplus to separate two
        // runs that finish in the same round.
        run.points += RoundPoints(picks, start, round);
        if (run.points >= RaceSession::FINISH_POINTS) {
            run.finishRound = round;
            run.frame = picks[size_t(round - 1)].frame;
            break;
        }
    }
    return run;
}

int PointsOver(const std::vector<RacePick>& picks, int start, int rounds) {
    int total = 0;
    for (int round = 1; round <= rounds; ++round) total += RoundPoints(picks, start, round);
    return total;
}

std::string Count(int n, const std::string& one, const std::string& many) {
    static const char* WORDS[] = {"no",   "one", "two",   "three", "four",
                                  "five", "six", "seven", "eight", "nine"};
    // Small numbers are spelt out: 1 gives "one round", 0 gives "no rounds" and 12 gives "12
    // rounds".
    std::string number = n >= 0 && n <= 9 ? WORDS[n] : std::to_string(n);
    return number + " " + (n == 1 ? one : many);
}

}  // namespace

RaceState& RaceSession::State() {
    return GameStatics::Get().race;
}

void RaceSession::PlanCode(const RaceCode& code) {
    // Only notes the race. The current scene keeps its own until BeginScene takes the plan, and a
    // later plan replaces an earlier one.
    State().planned = PlannedRace{RaceKind::Code, code, {}};
}

void RaceSession::Refuse(const std::string& why) {
    platform::Log::Write("race refused: " + why);
    // Stays set until MenuTitle reports it.
    State().refused = true;
}

void RaceSession::PlanDaily(const RaceDate& date) {
    platform::Log::Write("daily race " + date.ToText());
    State().planned = PlannedRace{RaceKind::Daily, DailyRace(date), date};
}

RaceDate RaceSession::Today() {
    platform::Clock* clock = platform::GetServices().clock;
    // Without a clock the date is RaceDate's default, 1970-01-01, so the daily race is still a
    // valid one.
    if (!clock) return {};
    platform::LocalDateTime now = clock->UtcNow();
    return {now.year, now.month, now.day};
}

void RaceSession::BeginScene() {
    RaceState& s = State();
    // Forked before any race reseeds the shared generator, so it follows the launch's own seed.
    if (!s.seeds) s.seeds = engine::Random::Fork();
    // The picks and the round are cleared together: HumanPicked indexes picks by the round and
    // relies on the entry being there.
    s.picks.clear();
    s.round = 0;
    s.finished = s.won = false;
    if (s.planned) {
        s.kind = s.planned->kind;
        s.race = s.planned->code;
        s.date = s.planned->date;
        // A plan serves one scene; unless another is made, the next scene is a normal race.
        s.planned.reset();
        // A friend's doodles are raced at the level the player has reached.
        if (s.kind == RaceKind::Doodle)
            s.race.level = PreferenceService::Get<int32_t>(Constants::CURRENT_LEVEL_KEY, 1);
    } else {
        s.kind = RaceKind::Normal;
        s.race = RaceCode{};
        // Drawn from the forked stream and not from the shared generator, which the last race
        // reseeded. Otherwise, playing a friend's code would also decide the seeds of the normal
        // races after it.
        s.race.seed = uint32_t((*s.seeds)() >> 32);
        s.race.level = PreferenceService::Get<int32_t>(Constants::CURRENT_LEVEL_KEY, 1);
        s.race.start = DataState::SavedPosition();
    }
    // Only position moves on during the race. race.start stays put, because scoring and the code
    // made in Finish count rounds from it.
    s.position = s.race.start;
    // Must run before anything in the scene draws random numbers: the same seed gives the same
    // race only if the draws start from here.
    engine::Random::Seed(s.race.seed);
}

void RaceSession::PlanNormal() {
    State().planned.reset();
    // Changes the kind at once, so that Level and MenuTitle already answer for a normal race
    // before the next scene begins.
    State().kind = RaceKind::Normal;
}

void RaceSession::EndScene() {
    // A race already planned is kept for the next BeginScene, and so are the picks and the last
    // code.
    State().kind = RaceKind::Normal;
}

RaceKind RaceSession::Kind() {
    return State().kind;
}

bool RaceSession::IsSpecial() {
    return State().kind != RaceKind::Normal;
}

int32_t RaceSession::Level() {
    if (IsSpecial()) return State().race.level;
    // Reads the stored level afresh, so it follows a level gained in this scene, while race.level
    // keeps the one the race began with for its code.
    return PreferenceService::Get<int32_t>(Constants::CURRENT_LEVEL_KEY, 1);
}

int RaceSession::Position() {
    return State().position;
}

void RaceSession::Advance() {
    RaceState& s = State();
    // The last position is followed by 0. RightButton counts one step per round from the start, so
    // this has to be called once per round to stay in line with the scoring.
    s.position = s.position + 1 < DataState::SEQUENCE_LENGTH ? s.position + 1 : 0;
}

std::string RaceSession::MenuTitle() {
    switch (Kind()) {
        case RaceKind::Code:
            return "Race " + SenderName() + "'s picks";
        case RaceKind::Daily:
            return "Daily race";
        case RaceKind::Doodle:
            return GhostName() + (DoodleRace::Replied() ? " raced your doodles" : " drew for you");
        case RaceKind::Normal:
            break;
    }
    if (State().refused) {
        // Reading the title uses the flag up, so the message appears once. In a special race the
        // switch returns earlier and the flag stays for later.
        State().refused = false;
        return "Bad race link";
    }
    return "";
}

void RaceSession::RoundStarted(int indexRound) {
    RaceState& s = State();
    if (indexRound < 1) return;
    // Only ever grows, so entry i always belongs to round i + 1. A round without a pick keeps the
    // default of button 0 and 0 points, and starting a round again does not erase its pick.
    if (s.picks.size() < size_t(indexRound)) s.picks.resize(size_t(indexRound));
    s.round = indexRound;
    s.roundStart = engine::Engine::Get().GameTime();
}

void RaceSession::RoundEnded() {
    // With the round at 0, HumanPicked ignores taps and GhostController hides its card; the
    // recorded picks remain.
    State().round = 0;
}

void RaceSession::HumanPicked(int button, int points) {
    RaceState& s = State();
    if (s.round < 1 || s.finished) return;
    // A later pick in the same round overwrites the earlier one along with its frame, so the code
    // carries the final choice.
    s.picks[size_t(s.round - 1)] = {button, points, FramesSinceRoundStart()};
}

int RaceSession::CurrentRound() {
    return State().round;
}

int RaceSession::FramesSinceRoundStart() {
    const RaceState& s = State();
    if (s.round < 1) return 0;
    // Rounds to the nearest frame: at 60 a second, 1.26 s is 75.6 and becomes 76.
    return int(std::llround((engine::Engine::Get().GameTime() - s.roundStart) * FRAMES_PER_SECOND));
}

std::optional<RacePick> RaceSession::GhostPick(int indexRound) {
    const RaceState& s = State();
    if (s.kind != RaceKind::Code || indexRound < 1 || size_t(indexRound) > s.race.rounds.size())
        return std::nullopt;
    return s.race.rounds[size_t(indexRound - 1)];
}

std::string RaceSession::SenderName() {
    // A sender who cleared their name is still someone to race.
    const std::string& name = State().race.name;
    return name.empty() ? "Friend" : LevelHandlers::ShortenPlayerName(name);
}

std::string RaceSession::GhostName() {
    const std::string& name = State().race.name;
    if (name.empty()) return "Friend";
    std::string shown = LevelHandlers::ShortenPlayerName(name);
    const std::string own = PreferenceService::Get<std::string>(Constants::PLAYER_PSEUDO_KEY, "Player");
    // Two cards of one name would not tell the sender from the receiver.
    if (shown == LevelHandlers::ShortenPlayerName(own)) shown += " (friend)";
    return shown;
}

int RaceSession::GhostRoundPoints(int indexRound) {
    const RaceState& s = State();
    if (s.kind != RaceKind::Code) return 0;
    return RoundPoints(s.race.rounds, s.race.start, indexRound);
}

int RaceSession::GhostPointsAfter(int indexRound) {
    const RaceState& s = State();
    if (s.kind != RaceKind::Code) return 0;
    return PointsOver(s.race.rounds, s.race.start, indexRound);
}

FlagType RaceSession::GhostFlag() {
    return State().race.flag;
}

void RaceSession::Finish(bool win) {
    RaceState& s = State();
    // The first result stands; a second call, even with the other outcome, changes nothing.
    if (s.finished) return;
    s.finished = true;
    s.won = win;
    RaceCode out;
    // Seed, level and start come from the race just run, so finishing a friend's code gives a code
    // for the same race with this player's name and picks, ready to be sent back.
    out.seed = s.race.seed;
    out.level = s.race.level;
    out.start = s.race.start;
    out.name = PreferenceService::Get<std::string>(Constants::PLAYER_PSEUDO_KEY, "Player");
    out.flag = FlagType::UNITED_STATE;
    out.rounds = s.picks;
    s.lastKind = s.kind;
    s.lastCode = s.kind == RaceKind::Doodle ? DoodleRace::ReplyCode(s.picks, out.name) : out.Encode();
    s.lastSummary = s.kind == RaceKind::Daily ? DailySummary() : "";
    s.lastDaily = s.kind == RaceKind::Daily ? s.date.ToText() : "";
    // Stops LoadLast from overwriting this fresh result with the stored one.
    s.lastLoaded = true;
    // LoadLast reads these three keys back, so the names must agree in both places.
    nlohmann::json kept = {{"code", s.lastCode}, {"text", s.lastSummary}, {"daily", s.lastDaily}};
    PreferenceService::Set<std::string>(LAST_RACE_KEY, kept.dump());
    platform::Log::Write("race code " + s.lastCode + " (race it with --race " + s.lastCode + ")");
    if (platform::Trace::Enabled()) platform::Trace::Emit("challenge", {{"code", s.lastCode}});
}

bool RaceSession::Finished() {
    return State().finished;
}

int RaceSession::PointsOf(const std::vector<RacePick>& picks, int start) {
    int total = 0;
    // Counts the whole run, unlike RunOf, which stops at the finish.
    for (size_t i = 0; i < picks.size(); ++i)
        if (picks[i].button != 0 && picks[i].button == RightButton(start, int(i) + 1))
            total += picks[i].points;
    return total;
}

std::string RaceSession::CompareLine() {
    const RaceState& s = State();
    if (s.kind != RaceKind::Code || !s.finished) return "";
    // "you" is the receiver: the sender's own name tells them apart, even when both are "Player".
    return FriendLine(s.picks, s.race.rounds, s.race.start, SenderName());
}

std::string RaceSession::FriendLine(const std::vector<RacePick>& mine, const std::vector<RacePick>& theirs,
                                    int start, const std::string& name) {
    // Both runs are scored from one start, so they must be picks of the same race.
    const Run me = RunOf(mine, start), them = RunOf(theirs, start);
    // > 0: mine is ahead; the margin says by how much, where it can.
    int ahead = 0;
    std::string margin;
    if (me.finishRound && them.finishRound) {
        // An earlier finishing round wins, then more points at the finish, then the earlier pick.
        // Finishing in round 5 against 6 gives ahead = 1 and "You beat Zed by one round".
        if (me.finishRound != them.finishRound) {
            ahead = them.finishRound - me.finishRound;
            margin = " by " + Count(std::abs(ahead), "round", "rounds");
        } else if (me.points != them.points) {
            ahead = me.points - them.points;
            margin = " by " + Count(std::abs(ahead), "point", "points");
        } else if (me.frame != them.frame) {
            ahead = them.frame - me.frame;
            margin = " on a quicker pick";
        }
    } else if (me.finishRound || them.finishRound) {
        // A run that never finished has no finishing round to measure against, so the line names a
        // winner without a margin.
        ahead = me.finishRound ? 1 : -1;
    } else {
        // Neither reached the finish: the points over the rounds both raced.
        const int rounds = int(std::min(mine.size(), theirs.size()));
        // With 5 rounds against 3, only the first 3 of each count, so a longer run gains nothing
        // from its extra rounds.
        ahead = PointsOver(mine, start, rounds) - PointsOver(theirs, start, rounds);
    }
    if (ahead > 0) return "You beat " + name + margin;
    if (ahead < 0) return name + " beat you" + margin;
    return "You and " + name + " tie";
}

std::string RaceSession::DailySummary() {
    const RaceState& s = State();
    // LoadLast tests a stored line against this same opening, so a change here must be made there
    // too.
    std::string line = "Doodle Derby daily " + s.date.ToText() + ":";
    for (size_t i = 0; i < s.picks.size(); ++i) {
        const RacePick& p = s.picks[i];
        // One number per round, with 0 for a wrong or missing pick: right for 4, wrong, then right
        // for 3 reads " 4 0 3".
        line += " " + std::to_string(p.button == RightButton(s.race.start, int(i) + 1) ? p.points : 0);
    }
    line += s.won ? " - won" : " - lost";
    return line;
}

const std::string& RaceSession::LastCode() {
    LoadLast();
    return State().lastCode;
}

const std::string& RaceSession::LastSummary() {
    LoadLast();
    return State().lastSummary;
}

const std::string& RaceSession::LastDaily() {
    LoadLast();
    return State().lastDaily;
}

void RaceSession::LoadLast() {
    RaceState& s = State();
    if (s.lastLoaded) return;
    // Set before the reading, so damaged stored data is tried once and then leaves the three
    // strings as they are.
    s.lastLoaded = true;
    const std::string stored = PreferenceService::Get<std::string>(LAST_RACE_KEY, "");
    if (stored.empty()) return;
    // With exceptions turned off, bad JSON gives a discarded value, which the is_object test below
    // turns away. That test must also precede value(), which throws on anything but an object.
    auto kept = nlohmann::json::parse(stored, nullptr, false);
    if (!kept.is_object() || !kept.value("code", nlohmann::json()).is_string()) return;
    std::string error;
    const std::string code = kept["code"];
    // Stored text gets the same full check as a code from a link, and a refusal drops the summary
    // and date as well.
    if (!RaceCode::Decode(code, error)) return;
    std::string text, daily;
    // The date and its line are taken together or not at all; without them the code alone is kept.
    if (kept.contains("daily") && kept["daily"].is_string() &&
        RaceDate::FromText(kept["daily"].get<std::string>()) && kept.contains("text") &&
        kept["text"].is_string()) {
        daily = kept["daily"];
        text = kept["text"];
        // Only the day's line this game writes is sent on.
        if (text.rfind("Doodle Derby daily " + daily + ":", 0) != 0 || text.size() > 200 ||
            !Utf8::IsValid(text) || text.find_first_of("\r\n") != std::string::npos)
            text.clear(), daily.clear();
    }
    // Assigned only after all the checks, so an early return leaves no half-loaded race.
    s.lastCode = code;
    s.lastSummary = text;
    s.lastDaily = daily;
}

std::string RaceSession::MenuNote() {
    if (!IsSpecial()) return "";
    return "Your level stays as it is";
}

}  // namespace game
