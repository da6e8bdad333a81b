// Test fixture for the game's static state: a fresh memory preference store, reset statics, a seeded
// generator, and the log lines and trace events written during the test.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "game/core/GameStatics.h"
#include "platform/Log.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Services.h"
#include "platform/Trace.h"

class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        game::GameStatics::Reset();
        _previousPrefs = platform::GetServices().prefs;
        platform::GetServices().prefs = &store;
        engine::Random::Seed(1234);
        _logSink = platform::Log::AddSink([this](std::string_view line) { logLines.emplace_back(line); });
        _traceSink = platform::Trace::AddSink(
            [this](const std::string& line) { traces.push_back(nlohmann::json::parse(line)); });
    }

    void TearDown() override {
        platform::Trace::RemoveSink(_traceSink);
        platform::Log::RemoveSink(_logSink);
        platform::GetServices().prefs = _previousPrefs;
        game::GameStatics::Reset();
    }

    // The traced events named `ev`, in order.
    std::vector<nlohmann::json> TracesNamed(const std::string& ev) const {
        std::vector<nlohmann::json> out;
        for (const auto& t : traces)
            if (t.value("ev", "") == ev) out.push_back(t);
        return out;
    }

    platform::MemoryPreferenceStore store;
    std::vector<std::string> logLines;
    std::vector<nlohmann::json> traces;

  private:
    platform::PreferenceStore* _previousPrefs = nullptr;
    int _logSink = 0, _traceSink = 0;
};
