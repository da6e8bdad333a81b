// Resource validation: files are read and parsed with the loaders the game uses, templates and controllers
// are made once, and every failure becomes one line of the report.
#include "game/content/AssetCheck.h"

#include <exception>
#include <filesystem>
#include <optional>

#include "engine/Animator.h"
#include "engine/Resources.h"
#include "game/content/DrawingAsset.h"
#include "game/content/StrokeDrawing.h"
#include "game/core/DrawType.h"
#include "game/core/DrawTypeHelper.h"
#include "game/core/FlagType.h"
#include "game/results/PlayerContainer.h"
#include "game/services/SoundsHelper.h"

namespace game {
namespace {

// CheckAssets makes one report and hands it by reference to five passes in turn: drawings,
// templates, controllers, sprites and sounds. A pass walks its list of names, counts each entry
// before testing it, so the totals include the entries that fail, and appends a path and a message
// for what it finds. A failed entry does not stop its pass, which lets one run gather problems
// from the whole set. Sprites and sounds share ReadResource and reach the caller's optional check
// only after their file was read and, for sprites, parsed.
const std::string DRAWING_TEMPLATE_PREFIX = "Prefabs/ImagesDraw/";

// Reads a resource file; on failure adds the problem and returns nothing.
std::optional<std::string> ReadResource(const std::string& path, const std::string& ext, size_t maxBytes,
                                        AssetReport& report) {
    const auto file = engine::Resources::FileFor(path, ext);
    std::error_code ec;
    // The error_code overload reports a failed lookup through `ec` instead of throwing, and such a
    // lookup gives false, so it is listed as missing too.
    if (!std::filesystem::exists(file, ec)) {
        report.problems.push_back({path, "missing: " + file.string() + " does not exist"});
        return std::nullopt;
    }
    std::string error;
    auto text = engine::Resources::ReadFile(file, &error, maxBytes);
    // The problem is recorded here, so callers just skip the entry when they get nothing back;
    // adding their own line would report it twice.
    if (!text) report.problems.push_back({path, error});
    return text;
}

void CheckDrawings(AssetReport& report) {
    // Walks the enum by value from 0 to DRAW_TYPE_COUNT - 1, so the values have to stay contiguous
    // for each cast to name a real drawing.
    for (int32_t v = 0; v < DRAW_TYPE_COUNT; ++v) {
        const std::string label = DrawTypeHelper::GetLabelByDrawType(static_cast<DrawType>(v));
        ++report.drawings;
        const std::string path = DrawingAsset::ResourcePath(label);
        std::error_code ec;
        // Tested ahead of Load so that an absent file gets the full file name in its message, and
        // the entry yields one problem rather than two.
        if (!std::filesystem::exists(engine::Resources::FileFor(path, ".json"), ec)) {
            report.problems.push_back(
                {path, "missing: " + engine::Resources::FileFor(path, ".json").string() + " does not exist"});
            continue;
        }
        std::string error;
        if (!DrawingAsset::Load(label, &error)) report.problems.push_back({path, error});
    }
}

// The problem with a drawing template's copy, or "" (it needs the animator that plays the drawing).
std::string DrawingTemplateProblem(const engine::Element& root) {
    auto* animator = root.GetComponentInChildren<engine::Animator>(true);
    if (!animator) return "the drawing has no animator";
    // The order of the tests matters: the animator is known to exist by now, and the controller is
    // tested for null before its triggers are read. Only the first problem found is returned.
    if (!animator->Controller() || !animator->Controller()->triggers.count("Draw"))
        return "the drawing's animator has no \"Draw\" trigger";
    if (!root.GetComponentInChildren<StrokeDrawing>(true)) return "the drawing has no strokes to draw";
    return "";
}

void CheckTemplates(AssetReport& report) {
    for (const std::string& path : engine::Resources::TemplatePaths()) {
        ++report.templates;
        const engine::Template* t = engine::Resources::LoadTemplate(path);
        try {
            // A null template and one without a build function both end as a null root, so they
            // share the message below.
            auto root = t && t->build ? t->build() : nullptr;
            if (!root) {
                report.problems.push_back({path, "the template builds nothing"});
                continue;
            }
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test: "Prefabs/ImagesDraw/x" passes, "Old/Prefabs/ImagesDraw/x" does
            // not. Other templates need only build something.
            if (path.rfind(DRAWING_TEMPLATE_PREFIX, 0) == 0)
                if (std::string problem = DrawingTemplateProblem(*root); !problem.empty())
                    report.problems.push_back({path, problem});
        } catch (const std::exception& e) {
            report.problems.push_back({path, std::string("building the template failed: ") + e.what()});
        }
    }
}

// The tests form a chain from null to empty to length, since front() is valid only on a non-empty
// list. The negated comparison rejects zero, negative and NaN lengths alike. Later clips are not
// looked at.
void CheckControllers(AssetReport& report) {
    for (const std::string& path : engine::Resources::ControllerPaths()) {
        ++report.controllers;
        try {
            auto controller = engine::Resources::LoadController(path);
            if (!controller)
                report.problems.push_back({path, "the controller is missing"});
            else if (controller->clips.empty())
                report.problems.push_back({path, "the controller has no animation clip"});
            else if (!(controller->clips.front().length > 0.f))
                report.problems.push_back({path, "the first clip has no length"});
        } catch (const std::exception& e) {
            report.problems.push_back({path, std::string("making the controller failed: ") + e.what()});
        }
    }
}

void CheckSprites(AssetReport& report, const SpriteRenderCheck& renderCheck) {
    for (const std::string& path : GameSpritePaths()) {
        ++report.sprites;
        // The size limit is 1 << 20, or 1,048,576 bytes.
        auto text = ReadResource(path, ".svg", 1u << 20, report);
        if (!text) continue;
        const std::string file = engine::Resources::FileFor(path, ".svg").string();
        std::string error;
        auto sprite = engine::Resources::ParseSprite(path, std::move(*text), &error);
        // Cutting path.size() characters swaps the resource path for the file: with the path
        // "Images/hand" (11 characters), "Images/hand: bad" becomes the file name followed by ":
        // bad". This relies on the error starting with the path; substr throws when the error is
        // shorter than that.
        if (!sprite) {
            // The parser names the resource path; the report names the file.
            report.problems.push_back({path, file + error.substr(path.size())});
            continue;
        }
        // An empty function skips this step, leaving the sprite checked for reading and parsing
        // only.
        if (renderCheck)
            if (std::string problem = renderCheck(*sprite); !problem.empty())
                report.problems.push_back({path, file + ": " + problem});
    }
}

// Every clip is decoded whole, as the game would load it (its .opus file, or else a .wav file).
void CheckSounds(AssetReport& report, const SoundDecodeCheck& decodeCheck) {
    for (const std::string& path : GameSoundPaths()) {
        ++report.sounds;
        // The file found here supplies the extension, so ReadResource looks for the same kind of
        // file that was picked. The limit is 8 << 20, or 8,388,608 bytes.
        const auto audioFile = engine::Resources::AudioFileFor(path);
        auto bytes = ReadResource(path, audioFile.extension().string(), 8u << 20, report);
        if (!bytes) continue;
        if (decodeCheck)
            if (std::string problem = decodeCheck(path, *bytes); !problem.empty())
                report.problems.push_back({path, audioFile.string() + ": " + problem});
    }
}

}  // namespace

// Builds 15 paths from fixed lists: 4 flags, 8 icons and 3 pictures. A sprite missing from these
// lists is not checked, so a new one has to be added here.
std::vector<std::string> GameSpritePaths() {
    std::vector<std::string> paths;
    for (FlagType flag :
         {FlagType::FRANCE, FlagType::UNITED_STATE, FlagType::UNITED_KINGDOM, FlagType::GERMANY})
        paths.push_back("Images/Flags/" + PlayerContainer::FlagName(flag));
    for (const char* icon : {"fast-play", "play", "vibrate-on", "vibrate-off", "sound-on", "sound-off",
                             "motion-on", "motion-off"})
        paths.push_back(std::string("Images/icon-") + icon);
    for (const char* picture : {"diamond", "hand", "gear"}) paths.push_back(std::string("Images/") + picture);
    return paths;
}

std::vector<std::string> GameSoundPaths() {
    std::vector<std::string> paths;
    // The loop has no upper bound and stops at the first empty key, so GetKey must return one just
    // past the last sound. If values 0 to 2 have keys and 3 has none, three paths result, and a
    // gap in the middle would hide the sounds after it.
    for (int32_t v = 0;; ++v) {
        std::string key = SoundsHelper::GetKey(static_cast<SoundsHelper::Sound>(v));
        if (key.empty()) break;
        paths.push_back("Sounds/" + key);
    }
    return paths;
}

// Problems appear in the order of these calls, and within a pass in the order of its list.
AssetReport CheckAssets(const SpriteRenderCheck& renderCheck, const SoundDecodeCheck& decodeCheck) {
    AssetReport report;
    CheckDrawings(report);
    CheckTemplates(report);
    CheckControllers(report);
    CheckSprites(report, renderCheck);
    CheckSounds(report, decodeCheck);
    return report;
}

}  // namespace game
