// Resources by path: templates and animation controllers registered by the game's content, and files
// under assets/Resources/ (sprites as .svg, audio clips as .opus or else .wav, data such as drawings as
// .json). A path with nothing behind it yields nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Element.h"
#include "platform/AudioDevice.h"

namespace engine {

// An element tree that can be copied into a scene.
struct Template {
    std::string path;
    std::function<std::unique_ptr<Element>()> build;
};

// Copies a template under `parent` (named after the template's root plus " (copy)"); null without one.
Element* Instantiate(const Template& t, Element* parent);

struct Sprite {
    std::string path;
    std::string svg;  // the SVG document
    float width = 0;  // from the viewBox (or width/height attributes)
    float height = 0;
};

// A clip handed to the platform's audio device, which holds its samples.
struct AudioClip {
    std::string path;
    platform::ClipId id = 0;
};

class Resources {
  public:
    // The folder that holds Resources/ (defaults to the assets folder next to the program or the source
    // tree).
    static void SetRoot(const std::filesystem::path& root);
    static std::filesystem::path Root();
    // The file behind a resource path with the given extension (".svg", ".opus", ".json").
    static std::filesystem::path FileFor(const std::string& path, const std::string& ext);
    // The file of an audio clip: the .opus file, else a .wav file; the .opus name when neither exists.
    static std::filesystem::path AudioFileFor(const std::string& path);

    static void RegisterTemplate(const std::string& path, std::function<std::unique_ptr<Element>()> build);
    static void RegisterController(const std::string& path,
                                   std::function<std::shared_ptr<AnimatorController>()> make);
    static const Template* LoadTemplate(const std::string& path);
    static std::shared_ptr<AnimatorController> LoadController(const std::string& path);
    // Loaded once and cached; a missing or malformed file gives null (malformed ones are logged once).
    static std::shared_ptr<const Sprite> LoadSprite(const std::string& path);
    // A clip is given to the services' audio device: its file's bytes when there is a file, else its path
    // alone (a device that fetches its own clips). Null without a device or when the device has no clip.
    static std::shared_ptr<const AudioClip> LoadAudioClip(const std::string& path);

    // Parses a sprite; on failure returns null and says why.
    static std::shared_ptr<const Sprite> ParseSprite(const std::string& path, std::string text,
                                                     std::string* error);
    static std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string* error,
                                               size_t maxBytes = 8u << 20);

    static std::vector<std::string> TemplatePaths();
    static std::vector<std::string> ControllerPaths();
    static void ClearRegistrations();
    static void ClearCache();
    // Drops the registrations and the clips given to the audio device (the runtime's reset). Sprites
    // read from files stay cached, as the files do, unless the root had been moved, which goes back to
    // the default.
    static void Reset();
};

}  // namespace engine
