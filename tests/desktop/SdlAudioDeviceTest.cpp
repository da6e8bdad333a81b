// The desktop audio device's own clips: decoded once at load, one id per path, damaged files refused;
// none of it needs an open output.
#include <gtest/gtest.h>

#include <filesystem>

#include "../platform/TempDir.h"
#include "platform/desktop/SdlAudioDevice.h"

namespace {

std::string ShippedClip(const std::string& name) {
    return testutil::ReadText(std::filesystem::path(DD_SOURCE_DIR) / "assets/Resources/Sounds" /
                              (name + ".opus"));
}

TEST(SdlAudioDevice, LoadsEachPathOnceAndRefusesDamagedClips) {
    platform::SdlAudioDevice device;
    std::string error;
    const platform::ClipId door = device.Load("Sounds/door", ShippedClip("door"), &error);
    ASSERT_NE(door, 0) << error;
    EXPECT_EQ(device.Load("Sounds/door", "", &error), door) << "a loaded path keeps its id";
    const std::string good = ShippedClip("victory");
    EXPECT_EQ(device.Load("Sounds/cut", good.substr(0, good.size() / 2), &error), 0);
    EXPECT_NE(error.find("Sounds/cut: "), std::string::npos) << error;
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;
    // Playing before the output opens, or an id it never gave, is quiet.
    device.Play(door, 1.f);
    device.Play(0, 1.f);
    device.Play(door + 100, 1.f);
}

}  // namespace
