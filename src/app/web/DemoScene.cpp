// The painter check scene: card with shadow, strokes, polygon, ring fill, tinted sprites, text, buttons
// and a text field, laid out like the game screen.
#include "app/web/DemoScene.h"

#include <algorithm>
#include <cmath>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Ui.h"
#include "platform/AudioDevice.h"
#include "platform/Services.h"
#include "platform/Trace.h"

namespace app::web {
namespace {

using engine::Element;
using platform::Color;

const Color NAVY = Color::FromBytes(0x1E, 0x2A, 0x44);
const Color BLUE = Color::FromBytes(0x3D, 0x8B, 0xFF);

// A white star and a coloured badge, to check tinting both ways.
const char* STAR_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<path fill="#fff" d="M50 4l13 30 33 3-25 22 8 32-29-17-29 17 8-32-25-22 33-3z"/></svg>)";
const char* BADGE_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 80">
<rect width="120" height="80" rx="14" fill="#e4473c"/><rect y="27" width="120" height="26" fill="#fff"/></svg>)";

// A little house drawn stroke by stroke, like a doodle, plus a filled roof.
class DemoDoodle : public engine::Graphic {
  public:
    // Share of each stroke to draw, 0 to 1. Draw turns it into a point count for arrays with room
    // for five points, so it must not go above 1; DemoClock caps it before storing it.
    float progress = 1.f;
    // Works in fractions of the element's pixel rectangle, so the house scales with its box. Here
    // y grows downward (the roof's tip is at 0.2, its base at 0.45), the opposite of the anchors
    // given to Box. The roof is filled first so that the ink goes over its edge.
    void Draw(engine::DrawContext& ctx, const platform::RectF& px) override {
        auto& p = ctx.painter;
        auto map = [&](float x, float y) { return std::pair{px.x + px.w * x, px.y + px.h * y}; };
        float roof[] = {0.25f, 0.45f, 0.5f, 0.2f, 0.75f, 0.45f};
        float pts[6];
        for (int i = 0; i < 3; ++i) std::tie(pts[2 * i], pts[2 * i + 1]) = map(roof[2 * i], roof[2 * i + 1]);
        p.FillPolygon(pts, 3, Color::FromBytes(0xFF, 0xC8, 0x57));
        // Each row is five x, y pairs. The walls return to their starting corner; the door has
        // only four corners, so its last one is repeated to fill the row.
        const float strokes[][10] = {{0.3f, 0.45f, 0.3f, 0.8f, 0.7f, 0.8f, 0.7f, 0.45f, 0.3f, 0.45f},
                                     {0.45f, 0.8f, 0.45f, 0.62f, 0.55f, 0.62f, 0.55f, 0.8f, 0.55f, 0.8f}};
        // Line width is set in canvas units and converted, so it keeps its proportion to the
        // layout at any resolution.
        float ink = 6.f * ctx.unitsToPx;
        for (auto& s : strokes) {
            float xy[10];
            // The stroke grows by whole points: progress 0.5 gives ceil(2.5) = 3 of the 5. The
            // lower bound keeps one point at progress 0, so the count passed on is never zero.
            int n = std::max(1, int(std::ceil(5 * progress)));
            for (int i = 0; i < n; ++i) std::tie(xy[2 * i], xy[2 * i + 1]) = map(s[2 * i], s[2 * i + 1]);
            p.StrokePolyline(xy, n, ink, NAVY);
        }
        float dot[2];
        std::tie(dot[0], dot[1]) = map(0.5f, 0.35f);
        p.StrokePolyline(dot, 1, ink * 2, NAVY);
    }
};

// Runs the ring down over five seconds, and the doodle with it, when the page opens and again after each
// tap on an answer; in between nothing moves, so the page shows that a still screen draws nothing.
class DemoClock : public engine::Behaviour {
  public:
    // Build sets these three pointers right after adding the component. Tick uses them unchecked,
    // so all must be set before the first frame; they belong to other elements of the scene.
    engine::Image* ring = nullptr;
    engine::Label* label = nullptr;
    DemoDoodle* doodle = nullptr;
    // Engine time from which the current run counts; an answer tap stores the present time here to
    // start again.
    double started = 0;
    // Derives everything from the elapsed time, with no state carried between frames. After 1.25 s
    // t is 0.25: the ring is at 0.75, the doodle at 0.5 and the label says 3 PTS. The doodle is
    // complete at 2.5 s. From 5 s on t stays at 1 and the same values are written every frame; the
    // lower bound then holds the label at 1, where 4 - 4 would give 0.
    void Tick() override {
        float t = float(std::min(1.0, (engine::Time::Now() - started) / 5.0));
        ring->SetFillAmount(1.f - t);
        doodle->progress = std::min(1.f, t * 2.f);
        label->text = std::to_string(std::max(1, 4 - int(t * 4))) + " PTS";
    }
};

std::shared_ptr<const engine::Sprite> InlineSprite(const char* path, const char* svg) {
    return engine::Resources::ParseSprite(path, svg, nullptr);
}

// The corners are fractions of the parent's area with y growing upward, so nested boxes follow
// their parent's size.
Element* Box(Element* parent, const char* name, engine::Vec2 min, engine::Vec2 max) {
    Element* e = parent->CreateChild(name);
    e->rect.Stretch(min, max);
    return e;
}

// Puts the text on the given element itself, so a caller wanting a margin passes an inner Box. The
// returned label lets Build hand the points text to DemoClock.
engine::Label* AddLabel(Element* e, const std::string& text, float size, Color c) {
    auto* l = e->AddComponent<engine::Label>();
    l->text = text;
    l->fontSize = size;
    l->color = c;
    return l;
}

// Order matters in two places: the clock is added once the ring, points label and doodle exist,
// and the answers come after the clock because their tap handlers capture it.
void Build(engine::Scene& s) {
    Element* canvas = s.CreateElement("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->rect.Stretch({0, 0}, {1, 1});

    AddLabel(Box(canvas, "Title", {0.05f, 0.93f}, {0.95f, 0.985f}), "Painter check: every primitive", 80,
             NAVY);

    Element* field = Box(canvas, "pseudoField", {0.2f, 0.87f}, {0.8f, 0.915f});
    auto* input = field->AddComponent<engine::InputField>();
    input->placeholder = "Your name";
    input->characterLimit = 12;
    input->textColor = NAVY;
    input->fontSize = 56;
    input->onValueChanged.AddListener([](const std::string& text) {
        if (platform::Trace::Enabled()) platform::Trace::Emit("demo-text", {{"text", text}});
    });

    Element* timer = Box(canvas, "Timer", {0.42f, 0.76f}, {0.58f, 0.85f});
    // Replaces the stretched anchors with a single point, the centre of the box above, so the size
    // comes from sizeDelta alone. The ring thus stays square whatever the canvas's proportions.
    timer->rect.Stretch({0.5f, 0.805f}, {0.5f, 0.805f});
    timer->rect.sizeDelta = {172, 172};
    auto* track = timer->AddComponent<engine::Image>();
    track->shape = engine::ImageShape::Ring;
    track->color = Color::FromBytes(0xD8, 0xE6, 0xFF);
    // A child covering the whole track, so the pale ring shows through wherever the blue one has
    // run down.
    Element* fill = Box(timer, "Fill", {0, 0}, {1, 1});
    auto* ring = fill->AddComponent<engine::Image>();
    ring->shape = engine::ImageShape::Ring;
    ring->fillMethod = engine::FillMethod::Radial360;
    ring->color = BLUE;
    auto* pts = AddLabel(Box(timer, "Points", {0.15f, 0.3f}, {0.85f, 0.7f}), "4 PTS", 40, NAVY);

    Element* card = Box(canvas, "Card", {0.06f, 0.40f}, {0.94f, 0.75f});
    auto* cardImage = card->AddComponent<engine::Image>();
    cardImage->cornerRadius = 40;
    cardImage->shadow = true;
    Element* doodleBox = Box(card, "Doodle", {0.05f, 0.05f}, {0.95f, 0.95f});
    auto* doodle = doodleBox->AddComponent<DemoDoodle>();

    auto* star = Box(card, "Star", {0.03f, 0.72f}, {0.2f, 0.97f})->AddComponent<engine::Image>();
    star->sprite = InlineSprite("Demo/star", STAR_SVG);
    star->color = Color::FromBytes(0xFF, 0x9F, 0x1C);
    auto* badge = Box(card, "Badge", {0.78f, 0.78f}, {0.97f, 0.95f})->AddComponent<engine::Image>();
    badge->sprite = InlineSprite("Demo/badge", BADGE_SVG);

    auto* pill = Box(canvas, "fastButton", {0.66f, 0.345f}, {0.94f, 0.39f})->AddComponent<engine::Image>();
    pill->cornerRadius = -1;
    pill->color = Color::FromBytes(0xFF, 0xC8, 0x57);
    AddLabel(pill->GetElement(), "FAST DRAW (squeezed to fit)", 44, NAVY);

    auto* clock = canvas->AddComponent<DemoClock>();
    clock->ring = ring;
    clock->label = pts;
    clock->doodle = doodle;

    const char* words[] = {"Bear", "House", "Elephant with a very long name", "Pizza"};
    for (int i = 0; i < 4; ++i) {
        // Two columns by two rows, the first two answers in the upper row. For i = 2 this gives x
        // 0.05 to 0.49 and y 0.06 to 0.185.
        float x0 = i % 2 == 0 ? 0.05f : 0.51f, y0 = i < 2 ? 0.205f : 0.06f;
        Element* b =
            Box(canvas, ("answer" + std::to_string(i + 1)).c_str(), {x0, y0}, {x0 + 0.44f, y0 + 0.125f});
        auto* img = b->AddComponent<engine::Image>();
        img->cornerRadius = 36;
        img->shadow = true;
        img->color = Color::FromBytes(0xFF, 0xFF, 0xFF);
        // Everything is captured by value, since the handler runs long after the loop variable is
        // gone. A tap restarts the clock and colours its button: green for index 1, the house that
        // is drawn, red for the others. The colour is not reset by later taps.
        b->AddComponent<engine::Button>()->onClick.AddListener([i, img, clock] {
            clock->started = engine::Time::Now();
            img->color = i == 1 ? Color::FromBytes(0x4C, 0xC9, 0x6B) : Color::FromBytes(0xFF, 0x6B, 0x6B);
            // Sound is optional: without the clip or an audio service the tap still restarts the
            // clock and is traced.
            if (auto clip = engine::Resources::LoadAudioClip("Sounds/pick-up");
                clip && platform::GetServices().audio)
                platform::GetServices().audio->Play(clip->id, 0.8f);
            if (platform::Trace::Enabled()) platform::Trace::Emit("demo-tap", {{"button", i + 1}});
        });
        AddLabel(Box(b, "Text", {0.06f, 0}, {0.94f, 1}), words[i], 64, NAVY);
        // Relies on the number keys having consecutive values from Num1, so that i = 3 maps to the
        // fourth one.
        b->AddComponent<engine::KeyShortcut>(platform::Key(int(platform::Key::Num1) + i));
    }
}

}  // namespace

// Hands over Build as a function under the scene's name; no element is created by this call
// itself.
void RegisterDemoScene() {
    engine::Engine::Get().RegisterScene("WebDemo", Build);
}

}  // namespace app::web
