// Race codes are a contract between versions: each golden code below was written by this game, and its
// race (bots, drawings, answers, every bot pick at its frame, the winner) must play the same in every
// later version. A change to the random streams, the bots or the drawing order that alters one of these
// races must come with a new code format (RaceCodeText::FORMATS), so that the old codes are refused as
// made by an older version of the game instead of playing another race.
#include <string>

#include "FlowFixture.h"
#include "game/race/RaceSession.h"

namespace {

using nlohmann::json;

class GoldenRaceTest : public FlowFixture {
  protected:
    // Plays the code's race with a receiver who never picks, and writes down what it met.
    std::string RaceOf(const std::string& text) {
        std::string error;
        auto code = game::RaceCode::Decode(text, error);
        EXPECT_TRUE(code) << error;
        if (!code) return "";
        game::RaceSession::PlanCode(*code);
        Open();
        TapToStart();
        for (int round = 1; round <= 30 && runner->EventsNamed("outcome").empty(); ++round) {
            EXPECT_TRUE(WaitForTapPrompt()) << "round " << round;
            if (!runner->EventsNamed("outcome").empty()) break;
            runner->Tap({0.5f, 0.6f});
        }
        std::string out;
        long long roundFrame = 0;
        for (const json& e : runner->Events()) {
            const std::string ev = e["ev"];
            if (ev == "level") {
                out = "level " + e["loop"].dump() + " " + e["bots"].dump() + " " + e["names"].dump();
            } else if (ev == "question") {
                roundFrame = e["f"];
                out += "\n" + e["draw"].get<std::string>() + " " + e["answers"].dump() + ":";
            } else if (ev == "pick") {
                out += " " + e["racer"].dump() + "@" + std::to_string(e["f"].get<long long>() - roundFrame) +
                       "=" + e["button"].dump() + "/" + e["points"].dump();
            } else if (ev == "outcome") {
                out += "\nwinner " + e["racer"].dump();
            }
        }
        return out;
    }
};

TEST_F(GoldenRaceTest, GoldenCodesReplayTheirRaces) {
    struct Golden {
        const char* code;
        const char* race;
    } const goldens[] = {
        {"AciCrDkCAAEGUGxheWVyAyRcI1wiXPYf",
         "level 1 [28,23] [\"TekBolt\",\"TekBolt\"]\n"
         "Bear [\"Dog\",\"Rabbit\",\"Basketball\",\"Bear\"]: 2@976=4/1 1@1014=4/1\n"
         "Crown [\"Gift\",\"Boat\",\"Crown\",\"Dog\"]: 2@401=2/3 1@998=3/1\n"
         "Licorne [\"Boat\",\"Licorne\",\"Rabbit\",\"Dog\"]: 1@694=2/2 2@949=2/1\n"
         "Elephant [\"Elephant\",\"Dog\",\"Licorne\",\"Diamond\"]: 2@385=2/3 1@1007=1/1\n"
         "Plant [\"Rabbit\",\"Airplane\",\"Plant\",\"Pizza\"]: 2@980=3/1 1@999=3/1\n"
         "Shoes [\"Shoes\",\"Pizza\",\"Dress\",\"Clock\"]: 2@996=1/1 1@1007=1/1\n"
         "Rabbit [\"Rocket\",\"Dog\",\"Rabbit\",\"Elephant\"]: 1@374=3/3 2@996=3/1\n"
         "winner 1"},
        {"ARhMNQEODQMDWmVkAyJQGZADE7wFKwE",
         "level 7 [50,55] [\"DeathV\",\"Crazy...\"]\n"
         "Trumpet [\"Guitar\",\"Trumpet\",\"Rabbit\",\"Airplane\"]: 1@385=2/3 2@394=2/3\n"
         "Cheese [\"Dog\",\"Pizza\",\"Trumpet\",\"Cheese\"]: 2@362=4/3 1@704=2/2\n"
         "Headphones [\"Headphones\",\"Crown\",\"Guitar\",\"Dog\"]: 1@413=1/3 2@685=1/2\n"
         "Rocket [\"Rocket\",\"Dog\",\"Pizza\",\"Shoes\"]: 2@373=1/3 1@989=1/1\n"
         "winner 2"},
        {"Af____8UFwADQmVhANWH",
         "level 10 [50,65] [\"Hyper...\",\"SynnC...\"]\n"
         "Airplane [\"Rocket\",\"Car\",\"Airplane\",\"Boat\"]: 2@384=3/3 1@409=3/3\n"
         "Bear [\"Dog\",\"Rabbit\",\"Basketball\",\"Bear\"]: 1@376=4/3 2@703=4/2\n"
         "Crown [\"Gift\",\"Boat\",\"Crown\",\"Dog\"]: 2@354=3/3 1@1001=3/1\n"
         "Licorne [\"Boat\",\"Licorne\",\"Rabbit\",\"Dog\"]: 1@383=3/3 2@400=2/3\n"
         "winner 2"},
    };
    for (const Golden& g : goldens) {
        SCOPED_TRACE(g.code);
        EXPECT_EQ(RaceOf(g.code), g.race);
        TearDown();
        SetUp();
    }
}

}  // namespace
