// Sound clip bytes for the tests: a WAV header of any format, and the shipped Ogg Opus clips.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "TempDir.h"

namespace testutil {

// A WAV file's bytes: a fmt chunk of `format` and `bits`, then a data chunk that says `dataLen` bytes
// and holds `actual` zero bytes.
inline std::string Wav(uint16_t format, uint16_t bits, uint32_t dataLen, size_t actual) {
    std::string b = "RIFF....WAVEfmt ";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        b += char(v & 0xFF);
        b += char(v >> 8);
    };
    u32(16);
    u16(format);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(bits);
    b += "data";
    u32(dataLen);
    b += std::string(actual, '\0');
    return b;
}

// The bytes of a shipped clip, by its name under assets/Resources/Sounds.
inline std::string ShippedClip(const std::string& name) {
    return testutil::ReadText(std::filesystem::path(DD_SOURCE_DIR) / "assets/Resources/Sounds" /
                              (name + ".opus"));
}

}  // namespace testutil
