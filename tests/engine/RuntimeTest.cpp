// The runtime's one reset: what it puts back, the order it goes in, and what it must never put back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/Behaviour.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Trace.h"
#include "platform/store/MemoryPreferenceStore.h"

using namespace engine;

namespace {

using RuntimeTest = enginetest::EngineFixture;

// Notes, as its element goes, what it could still reach.
class Witness : public Behaviour {
  public:
    explicit Witness(std::vector<std::string>& seen) : _seen(seen) {}
    ~Witness() override {
        _seen.push_back(std::string("prefs ") + (platform::GetServices().prefs ? "set" : "gone"));
        platform::Log::Write("witness gone");
    }

  private:
    std::vector<std::string>& _seen;
};

TEST_F(RuntimeTest, TheSceneGoesWhileServicesAndSinksExistThenEverythingElse) {
    std::vector<std::string> seen;
    platform::MemoryPreferenceStore prefs;
    platform::GetServices().prefs = &prefs;
    platform::Log::AddSink([&](std::string_view line) { seen.emplace_back(line); });
    platform::Trace::AddSink([](const std::string&) {});
    Load([&](Scene& s) { s.CreateElement("witness")->AddComponent<Witness>(seen); });
    Resources::RegisterTemplate("Prefabs/Probe", [] { return std::make_unique<Element>("probe"); });

    Runtime::Get().Reset();

    EXPECT_EQ(seen, (std::vector<std::string>{"prefs set", "witness gone"}));
    EXPECT_EQ(Engine::Get().CurrentScene(), nullptr);
    EXPECT_FALSE(Engine::Get().HasScene("Test"));
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/Probe"), nullptr);
    EXPECT_EQ(platform::GetServices().prefs, nullptr);
    EXPECT_FALSE(platform::Trace::Enabled());
    platform::Log::Write("after the reset");
    EXPECT_EQ(seen.size(), 2u) << "the log sink was removed";
}

TEST_F(RuntimeTest, KeptSinksStillListen) {
    std::vector<std::string> lines;
    int id = platform::Log::AddSink([&](std::string_view line) { lines.emplace_back(line); });
    Runtime::Get().Reset(Runtime::Sinks::Keep);
    platform::Log::Write("still heard");
    platform::Log::RemoveSink(id);
    EXPECT_EQ(lines, std::vector<std::string>{"still heard"});
}

TEST_F(RuntimeTest, TheSharedGeneratorStartsItsStreamAgain) {
    Random::Seed(99);
    Runtime::Get().Reset();
    const float first[3] = {Random::Value(), Random::Value(), Random::Value()};
    Runtime::Get().Reset();
    for (float f : first) EXPECT_EQ(Random::Value(), f);
}

// The element table outlives the reset: its generations go on growing, so a handle taken before it never
// finds an element made after it, and an element kept outside the scene goes on working.
TEST_F(RuntimeTest, OldHandlesNeverFindWhatComesAfter) {
    auto kept = std::make_unique<Element>("kept");
    Element* child = kept->CreateChild("child");
    ASSERT_TRUE(child->ActiveInHierarchy());
    ElementId old;
    Load([&](Scene& s) { old = s.CreateElement("old")->Id(); });
    ASSERT_NE(Element::Find(old), nullptr);

    Runtime::Get().Reset();
    EXPECT_EQ(Element::Find(old), nullptr);
    Load([&](Scene& s) {
        for (int i = 0; i < 8; ++i) s.CreateElement("new " + std::to_string(i));
    });
    EXPECT_EQ(Element::Find(old), nullptr) << "a freed slot came back with the old generation";
    kept->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
}

}  // namespace
