// Drawing templates and their animation controllers, built from the drawing files.
#include "game/content/DrawingContent.h"

#include <string>
#include <vector>

#include "engine/Resources.h"
#include "game/content/DrawingAsset.h"
#include "game/content/StrokeDrawing.h"
#include "game/core/DrawType.h"
#include "game/core/DrawTypeHelper.h"
#include "platform/Log.h"

namespace game {
namespace {

// One drawing kind's file, read when first needed.
class DrawingSource {
  public:
    explicit DrawingSource(std::string label) : _label(std::move(label)) {}

    // Loads at most once: the first call fills `_asset`, and later calls return the same object.
    // The result is never null, and the reference points at the member, so it lives as long as
    // this source.
    const std::shared_ptr<const DrawingAsset>& Get() {
        if (!_asset) {
            std::string error;
            if (auto asset = DrawingAsset::Load(_label, &error)) {
                _asset = std::make_shared<const DrawingAsset>(std::move(*asset));
            } else {
                platform::Log::Write("drawing " + error + " (the card stays empty)");
                // Caching an empty asset makes the failure final: the file isn't tried or logged
                // again, and callers get no strokes and the default duration of 10.
                _asset = std::make_shared<const DrawingAsset>();
            }
        }
        return _asset;
    }

  private:
    std::string _label;
    std::shared_ptr<const DrawingAsset> _asset;
};

// The sources of the registered kinds, shared with the templates, by kind.
std::vector<std::shared_ptr<DrawingSource>>& Sources() {
    static std::vector<std::shared_ptr<DrawingSource>> sources;
    return sources;
}

}  // namespace

std::shared_ptr<const DrawingAsset> SharedDrawing(DrawType type) {
    // A negative kind wraps to a huge index, so the single bound check below rejects it too: -1
    // becomes the largest size_t.
    const auto v = static_cast<size_t>(static_cast<int32_t>(type));
    auto& sources = Sources();
    return v < sources.size() && sources[v] ? sources[v]->Get() : nullptr;
}

std::shared_ptr<engine::AnimatorController> MakeDrawingBaseController() {
    auto base = std::make_shared<engine::AnimatorController>();
    base->name = "DrawBase";
    base->clips.push_back(engine::AnimationClip{"Draw", 1.f, false, {}});
    // The value is the index in `clips` of the clip pushed above.
    base->triggers["Draw"] = 0;
    base->defaultClip = -1;
    return base;
}

void RegisterDrawingContent() {
    std::shared_ptr<engine::AnimatorController> base = MakeDrawingBaseController();
    // Sized up front so that a kind's numeric value is its index, which SharedDrawing relies on.
    Sources().assign(size_t(DRAW_TYPE_COUNT), nullptr);
    for (int32_t v = 0; v < DRAW_TYPE_COUNT; ++v) {
        const DrawType type = static_cast<DrawType>(v);
        const std::string label = DrawTypeHelper::GetLabelByDrawType(type);
        auto source = std::make_shared<DrawingSource>(label);
        Sources()[size_t(v)] = source;

        // Captures are by value because the builder outlives this call. Holding the source, not
        // its asset, delays reading the file until a template is built.
        engine::Resources::RegisterTemplate(DrawTypeHelper::GetDrawPrefabPath(type), [label, source, base] {
            auto root = std::make_unique<engine::Element>(label + "Container");
            root->rect.Stretch({0.f, 0.f}, {1.f, 1.f});
            root->AddComponent<engine::Animator>()->SetController(base);
            root->AddComponent<StrokeDrawing>()->SetDrawing(source->Get());
            return root;
        });
        engine::Resources::RegisterController(
            DrawTypeHelper::GetAnimatorOverridePath(type), [label, source, base] {
                // Uses the same source as the template, so whichever runs first reads the file and
                // both agree on the drawing.
                engine::AnimationClip clip{label, source->Get()->duration, false, {}};
                return engine::AnimatorController::Override(*base, label + "Override", {clip});
            });
    }
}

}  // namespace game
