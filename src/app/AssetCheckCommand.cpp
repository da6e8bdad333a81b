// The asset check command.
#include "app/AssetCheckCommand.h"

#include "engine/Resources.h"
#include "platform/cairo/SvgCache.h"
#include "platform/codec/ClipDecoder.h"

namespace app {

// Supplies the asset check with two callbacks that try a sprite or a clip for real, and reports
// what they find. Both callbacks share one convention: an empty string means the resource passed,
// and other text is the reason it failed. The runner hands them to the game's check, then turns
// the resulting report into printed lines and an exit code.
game::SpriteRenderCheck SvgRenderCheck() {
    return [](const engine::Sprite& sprite) -> std::string {
        // A new cache for each sprite, so the error read below can only come from this one.
        platform::SvgCache cache;
        if (cache.Get(sprite.path, sprite.svg, 64, 64, {1, 1, 1, 1})) return "";
        // The cache's message starts with "sprite '<path>': "; keep the reason.
        std::string error = cache.LastError();
        // For "sprite 'Images/a': bad tag" the match is at the closing quote, and skipping three
        // characters leaves "bad tag". Without a match the whole message is kept.
        auto colon = error.find("': ");
        if (colon != std::string::npos) error = error.substr(colon + 3);
        // One line: librsvg's messages end with a newline and may hold several lines.
        for (char& c : error)
            if (c == '\n' || c == '\r') c = ' ';
        while (!error.empty() && error.back() == ' ') error.pop_back();
        // An empty reason would count as a pass, so a failure without a message gets a general
        // one.
        return error.empty() ? "the document does not draw" : error;
    };
}

game::SoundDecodeCheck ClipDecodeCheck() {
    return [](const std::string& path, const std::string& bytes) -> std::string {
        platform::PcmClip clip;
        // The cut skips the path, the colon and the space: 12 characters for "Sounds/pop". A
        // message shorter than that would make substr throw.
        std::string error;
        // The decoder's message starts with "<path>: "; keep the reason.
        if (!platform::ClipDecoder::Decode(path, bytes, clip, &error)) return error.substr(path.size() + 2);
        // A file that decodes to nothing is still a problem.
        return clip.samples.empty() ? "the clip has no samples" : "";
    };
}

int RunAssetCheck(std::ostream& out) {
    const game::AssetReport report = game::CheckAssets(SvgRenderCheck(), ClipDecodeCheck());
    for (const auto& problem : report.problems) out << problem.path << ": " << problem.reason << "\n";
    if (!report.problems.empty()) {
        out << report.problems.size() << (report.problems.size() == 1 ? " problem" : " problems") << " in "
            << report.Checked() << " resources under " << (engine::Resources::Root() / "Resources").string()
            << "\n";
        return 1;
    }
    out << "all " << report.Checked() << " resources load: " << report.drawings << " drawings, "
        << report.templates << " templates, " << report.controllers << " controllers, " << report.sprites
        << " sprites, " << report.sounds << " sounds\n";
    return 0;
}

}  // namespace app
