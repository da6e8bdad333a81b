// A small fixture: a fresh runtime with one registered scene built by the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"

namespace enginetest {

class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Runtime::Get().Reset();
        engine::Engine::Get().SetScreenSize(1080, 1920);
    }
    void TearDown() override { engine::Runtime::Get().Reset(); }
    // Registers and loads a scene built by `build`.
    engine::Scene& Load(std::function<void(engine::Scene&)> build, const std::string& name = "Test") {
        engine::Engine::Get().RegisterScene(name, std::move(build));
        engine::Engine::Get().LoadScene(name);
        return *engine::Engine::Get().CurrentScene();
    }
    // Runs `seconds` of frames at 60 per second.
    void Run(float seconds, float dt = 1.f / 60.f) {
        int frames = int(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) engine::Engine::Get().RunFrame(dt);
    }
    void Frame(float dt = 1.f / 60.f) { engine::Engine::Get().RunFrame(dt); }
};

}  // namespace enginetest
