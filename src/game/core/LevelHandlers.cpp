// Level setup from the saved level number.
#include "game/core/LevelHandlers.h"

#include <utility>
#include <vector>

#include "engine/Random.h"
#include "game/core/Constants.h"
#include "game/core/GameStatics.h"
#include "game/core/Utf8.h"
#include "game/race/RaceSession.h"
#include "game/services/PreferenceService.h"
#include "platform/Log.h"
#include "platform/Trace.h"

namespace game {
namespace {

// First and second bot strength by loop level 1..10.
constexpr std::array<std::array<int32_t, 2>, 10> BOT_STRENGTHS = {{
    {28, 23},
    {32, 25},
    {35, 30},
    {33, 40},
    {37, 43},
    {48, 50},
    {50, 55},
    {49, 55},
    {53, 60},
    {50, 65},
}};

// Lengths count code points, and a name of exactly 8 stays whole: "FlyDance" is kept, while
// "PredatorDragon" becomes "Preda...", which is again 8 characters with the dots.
constexpr size_t NAME_MAX_LENGTH = 8;
constexpr size_t BOT_NAME_KEEP = 5;
constexpr size_t PLAYER_NAME_KEEP = 4;

}  // namespace

const std::array<std::string_view, LevelHandlers::PSEUDO_COUNT> LevelHandlers::PSEUDOS = {
    "WarStun",     "PredatorDragon", "ZeroNever",     "NightCovid",   "MiloDela",     "SunShoot",
    "GtRaptor",    "DylanFly",       "TekSword",      "Fendrix",      "Pirouvan",     "FlyDance",
    "FrostWhite",  "GiveupSun",      "DeathDrake",    "TekBolt",      "JackpotHyper", "CrazyRoxxor",
    "XxxSniper",   "GoldSol",        "BoltBannana",   "KillMaster",   "HackCookie",   "SynnCrazy",
    "SynnSunrise", "DarkSniper",     "ZeroBad",       "StoneSkill",   "FreezRubis",   "BearRush",
    "SunBlue",     "BladeFire",      "LavaTek",       "MiloViper",    "DarkRubis",    "CrazyThund",
    "SwordBois",   "Freedom",        "DogSunrise",    "IronCheat",    "OneLegend",    "GameTwo",
    "CrazyCrazy",  "TotoRaptor1",    "GodzillaFish",  "MiloWarrior3", "VifRiver",     "SunAmibo",
    "HyperBear",   "SmallRex",       "LegendSword12", "CarThunder",   "StormCar",     "PredatorDylan",
    "FreezEagle",  "RaptorRider",    "AimRiku",       "ThunderDrag",  "DeathV",       "IronBrave",
    "TruckRiver",  "LotusWhite",     "DemonKill",     "SkillAim",     "WorldDog",     "StoneHyper",
    "ViperVirus",  "DogZe",          "BlackPoney",    "DelaDark",
};

// Bound to the slot inside GameStatics, whose address never changes, so the reference outlives a
// Reset. The reset only empties the pointer, and the next GetDataLevel builds a level again. Being
// constinit, it is bound before any dynamic initialiser can run.
constinit std::unique_ptr<DataLevel>& LevelHandlers::_dataLevel = GameStatics::Get().dataLevel;

int32_t LevelHandlers::GetLoopLevel(int32_t savedLevel) {
    // Zero has to leave before the modulo, since its remainder of 0 would otherwise be turned into
    // 10.
    if (savedLevel == 0) return 0;
    // Level 23 gives 3, while level 20 leaves remainder 0 and becomes 10, so positive levels cycle
    // through 1 to 10.
    int32_t loop = savedLevel % 10;
    return loop == 0 ? 10 : loop;
}

std::array<int32_t, 2> LevelHandlers::GetBotStrengths(int32_t loopLevel) {
    // Rows start at 0 and loop levels at 1: level 4 reads row 3, {33, 40}. The range test keeps
    // the index inside the table.
    if (loopLevel >= 1 && loopLevel <= 10) return BOT_STRENGTHS[loopLevel - 1];
    return {1, 1};
}

std::string LevelHandlers::ShortenBotName(std::string_view name) {
    return CutName(name, NAME_MAX_LENGTH, BOT_NAME_KEEP);
}

std::string LevelHandlers::ShortenPlayerName(std::string_view name) {
    return CutName(name, NAME_MAX_LENGTH, PLAYER_NAME_KEEP);
}

void LevelHandlers::InitializeLevel() {
    // A code or daily race brings its own level; the saved one stays as it is.
    int32_t savedLevel = RaceSession::Level();
    // Strengths follow the folded level, so saved level 14 plays as 4, with bots of 33 and 40.
    int32_t loopLevel = GetLoopLevel(savedLevel);
    auto [first, second] = GetBotStrengths(loopLevel);

    // The order matters: each racer's position must equal the index given to its constructor, and
    // the names below are assigned by position.
    std::vector<std::unique_ptr<Player>> players;
    players.push_back(std::make_unique<Player>(0));
    players.back()->SetFlagType(FlagType::UNITED_STATE);
    players.push_back(std::make_unique<Player>(1));
    players.back()->SetFlagType(FlagType::UNITED_KINGDOM).CreateBot(first);
    players.push_back(std::make_unique<Player>(2));
    players.back()->SetFlagType(FlagType::GERMANY).CreateBot(second);

    // Two independent draws, in this order; both bots may get the same name.
    std::string name1 = ShortenBotName(PSEUDOS[engine::Random::Range(0, PSEUDO_COUNT)]);
    std::string name2 = ShortenBotName(PSEUDOS[engine::Random::Range(0, PSEUDO_COUNT)]);
    platform::Log::Write("pseudo1 : " + name1);
    platform::Log::Write("pseudo2 : " + name2);
    players[1]->SetPseudo(name1);
    players[2]->SetPseudo(name2);

    // An existing level is refilled in place, so its address survives a new setup; only an empty
    // slot gets a new object.
    if (!_dataLevel) _dataLevel = std::make_unique<DataLevel>();
    _dataLevel->SetIndexLevel(loopLevel).SetPlayers(std::move(players));

    if (platform::Trace::Enabled())
        platform::Trace::Emit("level", {{"loop", loopLevel},
                                        {"bots", nlohmann::json::array({first, second})},
                                        {"names", nlohmann::json::array({name1, name2})}});
}

// Setup runs only while the slot is empty. Later calls return the same level without drawing new
// names.
DataLevel& LevelHandlers::GetDataLevel() {
    if (!_dataLevel) {
        _dataLevel = std::make_unique<DataLevel>();
        InitializeLevel();
    }
    return *_dataLevel;
}

// Whatever level was held is destroyed here, so references taken earlier from GetDataLevel must
// not be used afterwards.
void LevelHandlers::SetDataLevel(std::unique_ptr<DataLevel> dataLevel) {
    _dataLevel = std::move(dataLevel);
}

}  // namespace game
