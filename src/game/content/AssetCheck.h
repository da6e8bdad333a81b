// Start-up validation of the game's resources: every drawing file (through the game's drawing loader),
// every registered template built once, every animation controller, every sprite and every sound the game
// can ask for. Each problem names the resource path and says what is wrong.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
struct Sprite;
}

namespace game {

struct AssetProblem {
    std::string path;    // the resource path ("Drawings/Bear", "Images/gear", "Sounds/add-coin")
    std::string reason;  // what is wrong, naming the file where there is one
};

struct AssetReport {
    std::vector<AssetProblem> problems;
    int drawings = 0, templates = 0, controllers = 0, sprites = 0, sounds = 0;  // resources checked
    int Checked() const { return drawings + templates + controllers + sprites + sounds; }
};

// A check of a parsed sprite that a renderer makes (does the document draw?); it returns the problem, or
// the empty text when the sprite is fine.
using SpriteRenderCheck = std::function<std::string(const engine::Sprite&)>;
// A check of a clip's file that a decoder makes (does it decode to samples?): the problem, or the empty
// text when the clip is fine.
using SoundDecodeCheck = std::function<std::string(const std::string& path, const std::string& bytes)>;

// The sprite paths the game loads: the four flags, the fast-draw and vibration icons, the diamond, the
// tutorial hand and the settings gear.
std::vector<std::string> GameSpritePaths();
// The sound paths the game can play ("Sounds/" + each clip's key).
std::vector<std::string> GameSoundPaths();

// Checks everything under the current resource root. The game's content must be registered. Every
// problem is in the report; the loaders may also log what they find (callers that print the report can
// quiet the log).
// Without a sound check, clips are only checked to be there and readable.
AssetReport CheckAssets(const SpriteRenderCheck& renderCheck = {}, const SoundDecodeCheck& decodeCheck = {});

}  // namespace game
