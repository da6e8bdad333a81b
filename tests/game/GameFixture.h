// Test fixture for the game's static state: a fresh runtime (engine, statics, services, sinks), a memory
// preference store, a seeded generator, and the log lines and trace events written during the test.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Runtime.h"
#include "game/core/GameStatics.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Trace.h"
#include "platform/store/MemoryPreferenceStore.h"

class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Runtime::Get().Reset();
        platform::GetServices().prefs = &store;
        engine::Random::Seed(1234);
        platform::Log::AddSink([this](std::string_view line) { logLines.emplace_back(line); });
        platform::Trace::AddSink(
            [this](const std::string& line) { traces.push_back(nlohmann::json::parse(line)); });
    }

    void TearDown() override { engine::Runtime::Get().Reset(); }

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
};
