// Resource registry and the sprite and sound clip loaders.
#include "engine/Resources.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "platform/Log.h"
#include "platform/Services.h"

namespace engine {

// Keeps one process-wide registry of builders by path, next to caches of what was loaded from
// files. Builders run on demand: a template is looked up, built into a fresh tree here and handed
// over to its parent, which then owns it. Sprites and clips are read at first request, and
// failures are remembered as null so the disk is not asked again. Both caches depend on the root
// folder, and clips also on the audio device, so a change of either empties what it made stale.
Element* Instantiate(const Template& t, Element* parent) {
    if (!t.build || !parent) return nullptr;
    auto root = t.build();
    if (!root) return nullptr;
    root->name += " (copy)";
    return parent->AddChild(std::move(root));
}
namespace {

struct Registry {
    std::filesystem::path root;
    std::map<std::string, Template> templates;
    std::map<std::string, std::function<std::shared_ptr<AnimatorController>()>> controllers;
    std::map<std::string, std::shared_ptr<const Sprite>> sprites;  // null entries cache misses
    std::map<std::string, std::shared_ptr<const AudioClip>> clips;
    platform::AudioDevice* clipDevice = nullptr;  // the device the clips were given to
};

// Built at first use, so content may register itself even while other globals are still being
// initialised.
Registry& Reg() {
    static Registry r;
    return r;
}

std::filesystem::path DefaultRoot() {
    // The environment variable wins outright; its folder is not checked for existence.
    if (const char* env = std::getenv("DD_ASSETS")) return env;
    // assets/ next to the program, the installed data folder relative to the program (games/ beside
    // share/games/doodle-derby/, so an installed game and an unpacked package both work wherever they
    // sit), else the source tree's.
    char buf[4096];
    // readlink does not terminate what it writes, so one byte is held back for the zero.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = 0;
        auto dir = std::filesystem::path(buf).parent_path();
        // Looks for the Resources folder inside each candidate, so an unrelated folder named
        // assets is passed over. A program in /opt/game/bin tries /opt/game/bin/assets, then
        // /opt/game/assets.
        for (auto candidate : {dir / "assets", dir.parent_path() / "assets", dir / DD_INSTALLED_ASSETS})
            if (std::filesystem::exists(candidate / "Resources")) return candidate.lexically_normal();
    }
    return DD_ASSETS_DIR;
}

// The value of an attribute of an SVG root tag, in double or single quotes; empty when absent.
std::string SvgAttr(const std::string& tag, const std::string& name) {
    for (size_t pos = tag.find(name); pos != std::string::npos; pos = tag.find(name, pos + 1)) {
        // The name must follow white space: in a tag with stroke-width="2" width="64", asking for
        // width skips the first match and returns 64.
        if (pos == 0 || !std::isspace(uint8_t(tag[pos - 1]))) continue;
        size_t eq = pos + name.size();
        if (eq + 1 >= tag.size() || tag[eq] != '=' || (tag[eq + 1] != '"' && tag[eq + 1] != '\'')) continue;
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside.
        size_t end = tag.find(tag[eq + 1], eq + 2);
        if (end == std::string::npos) return {};
        return tag.substr(eq + 2, end - eq - 2);
    }
    return {};
}

}  // namespace

void Resources::SetRoot(const std::filesystem::path& root) {
    Reg().root = root;
    // Cached entries are keyed by resource path, not by file, so they would keep answering with
    // the old root's content.
    ClearCache();
}

std::filesystem::path Resources::Root() {
    // An empty root means not worked out yet; the result is kept until SetRoot or Reset changes
    // it.
    if (Reg().root.empty()) Reg().root = DefaultRoot();
    return Reg().root;
}

std::filesystem::path Resources::FileFor(const std::string& path, const std::string& ext) {
    return Root() / "Resources" / (path + ext);
}

std::filesystem::path Resources::AudioFileFor(const std::string& path) {
    std::error_code ec;
    auto opus = FileFor(path, ".opus");
    // With the error code overload, a folder that cannot be examined counts as having no file
    // instead of throwing.
    if (std::filesystem::exists(opus, ec)) return opus;
    auto wav = FileFor(path, ".wav");
    return std::filesystem::exists(wav, ec) ? wav : opus;
}

void Resources::RegisterTemplate(const std::string& path, std::function<std::unique_ptr<Element>()> build) {
    // Registering a path again replaces its builder in place, so a pointer from LoadTemplate stays
    // valid and sees the new one.
    Reg().templates[path] = Template{path, std::move(build)};
}

void Resources::RegisterController(const std::string& path,
                                   std::function<std::shared_ptr<AnimatorController>()> make) {
    Reg().controllers[path] = std::move(make);
}

const Template* Resources::LoadTemplate(const std::string& path) {
    auto it = Reg().templates.find(path);
    // Points into the map: it holds until the registrations are cleared.
    return it == Reg().templates.end() ? nullptr : &it->second;
}

std::shared_ptr<AnimatorController> Resources::LoadController(const std::string& path) {
    auto it = Reg().controllers.find(path);
    // Calls the maker on every load; nothing is cached here.
    return it == Reg().controllers.end() ? nullptr : it->second();
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& file, std::string* error,
                                               size_t maxBytes) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        if (error) *error = file.string() + ": cannot read (" + ec.message() + ")";
        return std::nullopt;
    }
    if (size > maxBytes) {
        if (error) *error = file.string() + ": file too large (" + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    // C stdio rather than iostreams: the browser build then carries no stream and locale code (~40 KB).
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) {
        if (error) *error = file.string() + ": cannot open (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    std::string text;
    text.reserve(size_t(size));
    char buffer[16384];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) {
        text.append(buffer, n);
        // Checked again while reading, because the file can grow after its size was taken. At most
        // one buffer is read past the limit.
        if (text.size() > maxBytes) {
            if (error)
                *error = file.string() + ": file too large (" + std::to_string(text.size()) + "+ bytes)";
            return std::nullopt;
        }
    }
    // fread returns 0 both at the end and on an error; only this tells them apart.
    if (std::ferror(in.get())) {
        if (error) *error = file.string() + ": read failed";
        return std::nullopt;
    }
    return text;
}

namespace {
// The largest viewBox or size of a sprite, in its own units.
constexpr float MAX_SPRITE_UNITS = 1.0e6f;
}  // namespace

// Looks only at the root tag and the stroke widths; the rest of the document is kept as text
// without being parsed.
std::shared_ptr<const Sprite> Resources::ParseSprite(const std::string& path, std::string text,
                                                     std::string* error) {
    auto start = text.find("<svg");
    auto end = start == std::string::npos ? std::string::npos : text.find('>', start);
    if (end == std::string::npos || text.find("</svg>") == std::string::npos) {
        if (error) *error = path + ": not an SVG document (no <svg> element)";
        return nullptr;
    }
    std::string tag = text.substr(start, end - start);
    auto sprite = std::make_shared<Sprite>();
    sprite->path = path;
    std::string vb = SvgAttr(tag, "viewBox");
    // Lets "0,0,64,48" and "0 0 64 48" scan alike.
    for (char& c : vb)
        if (c == ',') c = ' ';
    // Sizes must be finite and sane: an infinite or huge one puts the painter's transform out of range.
    auto usable = [](float v) { return std::isfinite(v) && v > 0 && v <= MAX_SPRITE_UNITS; };
    float x, y, w, h;
    // With fewer than four numbers the size stays 0 and the width and height attributes are tried
    // next. The origin is checked but not stored.
    if (std::sscanf(vb.c_str(), "%f %f %f %f", &x, &y, &w, &h) == 4) {
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > MAX_SPRITE_UNITS ||
            std::fabs(y) > MAX_SPRITE_UNITS || !usable(w) || !usable(h)) {
            if (error) *error = path + ": the viewBox \"" + vb + "\" is not four finite numbers in range";
            return nullptr;
        }
        sprite->width = w;
        sprite->height = h;
    }
    if (sprite->width <= 0 || sprite->height <= 0) {
        // strtof stops at a unit, so "64px" gives 64; a missing attribute gives 0, which is
        // refused below.
        sprite->width = std::strtof(SvgAttr(tag, "width").c_str(), nullptr);
        sprite->height = std::strtof(SvgAttr(tag, "height").c_str(), nullptr);
    }
    if (!usable(sprite->width) || !usable(sprite->height)) {
        if (error) *error = path + ": the <svg> element has no usable viewBox or size";
        return nullptr;
    }
    // A pen many times wider than the picture draws nothing more, but the renderer outlines it all the
    // same and can take minutes over one stroke: such a width is refused.
    const float widest = 4.f * std::max(sprite->width, sprite->height);
    for (auto at = text.find("stroke-width"); at != std::string::npos;
         at = text.find("stroke-width", at + 1)) {
        // Skips the 12 letters of the name and any separators, so both the attribute form
        // stroke-width="3" and the style form stroke-width: 3 are read.
        auto v = text.find_first_not_of(" \t\r\n=:\"'", at + 12);
        if (v == std::string::npos) break;
        char* after = nullptr;
        const float width = std::strtof(text.c_str() + v, &after);
        // For a 64 by 48 picture the limit is 4 * 64 = 256, so 300 is refused. A word such as
        // inherit reads as 0 and passes.
        if (!std::isfinite(width) || width > widest) {
            // Quotes just the characters strtof consumed, at most 24, to keep the message short.
            const size_t digits = std::min<size_t>(24, size_t(after - (text.c_str() + v)));
            if (error)
                *error = path + ": a stroke-width of " + text.substr(v, digits) +
                         " is out of range for a picture of " + std::to_string(int(widest / 4.f)) + " units";
            return nullptr;
        }
    }
    // Moved last, since the scan above reads from `text`.
    sprite->svg = std::move(text);
    return sprite;
}

std::shared_ptr<const Sprite> Resources::LoadSprite(const std::string& path) {
    auto& cache = Reg().sprites;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<const Sprite> sprite;
    auto file = FileFor(path, ".svg");
    // A missing file is not logged; only one that could not be read or parsed is.
    if (std::filesystem::exists(file)) {
        std::string error;
        if (auto text = ReadFile(file, &error, 1u << 20))
            sprite = ParseSprite(path, std::move(*text), &error);
        if (!sprite) platform::Log::Write("sprite " + error);
    }
    // Null is stored too, so a file added later is seen only after the cache is cleared.
    cache[path] = sprite;
    return sprite;
}

std::shared_ptr<const AudioClip> Resources::LoadAudioClip(const std::string& path) {
    platform::AudioDevice* audio = platform::GetServices().audio;
    // Returns before touching the cache, so a clip asked for without a device is not remembered as
    // missing.
    if (!audio) return nullptr;
    auto& cache = Reg().clips;
    // Ids belong to the device that gave them.
    if (Reg().clipDevice != audio) {
        cache.clear();
        Reg().clipDevice = audio;
    }
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    platform::ClipId id = 0;
    if (auto file = AudioFileFor(path); std::filesystem::exists(file)) {
        std::string error;
        // An id of 0 stands for no clip, whether reading or loading failed; either way `error` is
        // what gets logged.
        if (auto bytes = ReadFile(file, &error)) id = audio->Load(path, *bytes, &error);
        if (!id) platform::Log::Write("audio clip " + error);
    } else {
        id = audio->LoadByPath(path);
    }
    std::shared_ptr<const AudioClip> clip;
    if (id) clip = std::make_shared<AudioClip>(AudioClip{path, id});
    cache[path] = clip;
    return clip;
}

std::vector<std::string> Resources::TemplatePaths() {
    // Paths come out sorted, as the map keeps them.
    std::vector<std::string> out;
    for (auto& [k, v] : Reg().templates) out.push_back(k);
    return out;
}

std::vector<std::string> Resources::ControllerPaths() {
    std::vector<std::string> out;
    for (auto& [k, v] : Reg().controllers) out.push_back(k);
    return out;
}

void Resources::ClearRegistrations() {
    Reg().templates.clear();
    Reg().controllers.clear();
}

void Resources::ClearCache() {
    // Sprites and clips still held elsewhere live on through their shared pointers; only the
    // registry lets go.
    Reg().sprites.clear();
    Reg().clips.clear();
    Reg().clipDevice = nullptr;
}

void Resources::Reset() {
    ClearRegistrations();
    Reg().clips.clear();
    Reg().clipDevice = nullptr;
    // The default is worked out afresh for the comparison. If the root differs, SetRoot drops the
    // sprites as well, and the empty path makes the next Root call find the default again.
    if (!Reg().root.empty() && Reg().root != DefaultRoot()) SetRoot({});
}

}  // namespace engine
