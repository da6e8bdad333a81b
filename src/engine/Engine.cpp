// The frame loop, scene loading, input dispatch, delayed actions and canvas rendering.
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/Components.h"
#include "engine/DisplayList.h"
#include "engine/Resources.h"
#include "engine/Ui.h"
#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Trace.h"

namespace engine {
namespace {

// Maps layout units to layout units: p' = s * p + t (scale about pivots, no rotation).
struct Affine {
    float sx = 1, sy = 1, tx = 0, ty = 0;
    Rect Apply(const Rect& r) const { return {r.x * sx + tx, r.y * sy + ty, r.w * sx, r.h * sy}; }
    // This transform followed by a scale of `s` about the point `p` (in untransformed units).
    Affine ScaledAbout(Vec2 p, Vec2 s) const {
        // q = s * (p' - p) + p applied after the local transform: compose in untransformed space.
        Affine a;
        a.sx = sx * s.x;
        a.sy = sy * s.y;
        a.tx = sx * (p.x - s.x * p.x) + tx;
        a.ty = sy * (p.y - s.y * p.y) + ty;
        return a;
    }
};

// The element's rectangle and the transform its ancestors' scales apply to it.
bool Placement(const Element* e, Rect& rect, Affine& affine) {
    const Element* parent = e->Parent();
    bool root = e->GetComponent<Canvas>() || !parent || !parent->IsUi();
    if (root) {
        rect = CanvasRect();
        affine = {};
    } else {
        Rect pr;
        Affine pa;
        if (!Placement(parent, pr, pa)) return false;
        rect = e->PlacedIn(e->fillsScreen ? ScreenUnits() : pr);
        affine = pa;
    }
    Vec2 pivot{rect.x + e->rect.pivot.x * rect.w, rect.y + e->rect.pivot.y * rect.h};
    affine = affine.ScaledAbout(pivot, {e->localScale.x, e->localScale.y});
    return true;
}

bool IsTappable(const Element* e) {
    if (auto* b = e->GetComponent<Button>()) return b->enabled && b->interactable;
    if (auto* f = e->GetComponent<InputField>()) return f->enabled;
    return false;
}

// Visits an element and its subtree: visit(element, rect, affine, inColumn), with `inColumn` true when the
// element shows only inside the layout column (everything but screen-filling backgrounds and their
// children, so that what waits beside the column to slide in stays unseen on a wide screen).
template <class Visit>
void WalkCanvasTree(Element* e, const Rect& parentRect, const Affine& parentAffine, bool isRoot,
                    bool inColumn, Visit&& visit) {
    if (!e->ActiveSelf()) return;
    Rect r;
    if (isRoot)
        r = CanvasRect();
    else
        r = e->PlacedIn(e->fillsScreen ? ScreenUnits() : parentRect);
    if (e->fillsScreen) inColumn = false;
    Vec2 pivot{r.x + e->rect.pivot.x * r.w, r.y + e->rect.pivot.y * r.h};
    Affine a = parentAffine.ScaledAbout(pivot, {e->localScale.x, e->localScale.y});
    visit(e, a.Apply(r), a, inColumn);
    for (auto& ch : e->Children()) WalkCanvasTree(ch.get(), r, a, false, inColumn, visit);
}

template <class Visit>
void WalkCanvases(const Scene* scene, Visit&& visit) {
    if (!scene) return;
    std::vector<Element*> canvases;
    for (auto& top : scene->Root()->Children()) {
        auto* c = top->GetComponent<Canvas>();
        if (c && c->enabled && top->ActiveSelf()) canvases.push_back(top.get());
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](Element* a, Element* b) {
        return a->GetComponent<Canvas>()->sortOrder < b->GetComponent<Canvas>()->sortOrder;
    });
    for (Element* c : canvases) WalkCanvasTree(c, {}, Affine{}, true, true, visit);
}

}  // namespace

namespace {

// The layout column's width in pixels: the screen's, or a 3:4 share of its height on a wider screen.
float ColumnWidthPx() {
    auto& eng = Engine::Get();
    float w = float(std::max(eng.ScreenWidth(), 1)), h = float(std::max(eng.ScreenHeight(), 1));
    return std::min(w, std::max(1.f, std::round(h * WIDEST_LAYOUT)));
}

}  // namespace

Vec2 CanvasUnits() {
    auto& eng = Engine::Get();
    float s = CanvasScale();
    return {ColumnWidthPx() / s, float(std::max(eng.ScreenHeight(), 1)) / s};
}

float CanvasScale() {
    auto& eng = Engine::Get();
    float h = float(std::max(eng.ScreenHeight(), 1));
    return std::sqrt((ColumnWidthPx() / eng.referenceSize.x) * (h / eng.referenceSize.y));
}

float CanvasLeft() {
    auto& eng = Engine::Get();
    return (float(std::max(eng.ScreenWidth(), 1)) - ColumnWidthPx()) * 0.5f / CanvasScale();
}

Rect ScreenUnits() {
    auto& eng = Engine::Get();
    float s = CanvasScale();
    return {0, 0, float(std::max(eng.ScreenWidth(), 1)) / s, float(std::max(eng.ScreenHeight(), 1)) / s};
}

Rect CanvasRect() {
    Vec2 c = CanvasUnits();
    return {CanvasLeft(), 0, c.x, c.y};
}

void Engine::Reset() {
    _scene.reset();
    _pendingScene.reset();
    _tweens.Clear();
    _delays.clear();
    _sceneBuilders.clear();
    _time = _realTime = _physicsAccumulator = 0;
    _dt = _unscaledDt = 0;
    _timeScale = 1;
    _fixedDt = 0.02f;
    _frame = 0;
    _input = {};
    _pendingPress = _pendingRelease = false;
    _pressedTarget = {};
    _focused = {};
}

void Engine::RegisterScene(const std::string& name, std::function<void(Scene&)> build) {
    for (auto& [n, b] : _sceneBuilders)
        if (n == name) {
            b = std::move(build);
            return;
        }
    _sceneBuilders.emplace_back(name, std::move(build));
}

bool Engine::HasScene(const std::string& name) const {
    return std::any_of(_sceneBuilders.begin(), _sceneBuilders.end(),
                       [&](auto& p) { return p.first == name; });
}

void Engine::LoadScene(const std::string& name) {
    if (!_scene)
        DoLoadScene(name);
    else
        _pendingScene = name;
}

void Engine::DoLoadScene(const std::string& name) {
    auto it =
        std::find_if(_sceneBuilders.begin(), _sceneBuilders.end(), [&](auto& p) { return p.first == name; });
    if (it == _sceneBuilders.end()) {
        platform::Log::Write("no scene named \"" + name + "\" is registered");
        return;
    }
    auto build = it->second;  // the builder may register scenes itself
    _scene.reset();
    _pressedTarget = {};
    _focused = {};
    std::erase_if(_delays, [](const DelayedAction& d) { return d.owner && !Element::Find(d.ownerElement); });
    _scene = std::make_unique<Scene>(name);
    if (platform::Trace::Enabled()) platform::Trace::Emit("scene", {{"name", name}});
    build(*_scene);
    _scene->GoLive();
}

void Engine::Destroy(Element* e) {
    if (!e || e->IsDestroyed() || !e->GetScene()) return;
    e->MarkDestroyedRecursive();
    e->GetScene()->QueueFree(e);
}

Element* Engine::Instantiate(const Template& t, Element* parent) {
    if (!t.build || !parent) return nullptr;
    auto root = t.build();
    if (!root) return nullptr;
    root->name += " (copy)";
    return parent->AddChild(std::move(root));
}

void Engine::SetScreenSize(int w, int h) {
    _screenW = std::max(w, 1);
    _screenH = std::max(h, 1);
}

void Engine::PointerDown(Vec2 px) {
    _input.pointer = px;
    _input.primaryHeld = true;
    _pendingPress = true;
}

void Engine::PointerUp(Vec2 px) {
    _input.pointer = px;
    _input.primaryHeld = false;
    _pendingRelease = true;
}

void Engine::PointerMove(Vec2 px) {
    _input.pointer = px;
}

void Engine::KeyDown(Key k) {
    _input.keys.push_back(k);
}

void Engine::TextInput(const std::string& utf8) {
    _input.text += utf8;
}

InputField* Engine::FocusedField() const {
    Element* e = Element::Find(_focused);
    if (!e || e->IsDestroyed() || !e->ActiveInHierarchy()) return nullptr;
    auto* f = e->GetComponent<InputField>();
    return f && f->IsFocused() ? f : nullptr;
}

Element* Engine::HitTest(Vec2 px) const {
    Element* hit = nullptr;
    float s = CanvasScale();
    Vec2 p{px.x / s, px.y / s};
    const Rect column = CanvasRect();
    const bool outside = !column.Contains(p);
    WalkCanvases(_scene.get(), [&](Element* e, const Rect& r, const Affine&, bool inColumn) {
        if (inColumn && outside) return;
        if (IsTappable(e) && r.w > 0 && r.h > 0 && r.Contains(p)) hit = e;  // later in draw order is on top
    });
    return hit;
}

Vec2 Engine::ScreenCenter(const Element* e) const {
    Rect r;
    Affine a;
    if (!e || !Placement(e, r, a)) return {0, 0};
    Vec2 c = a.Apply(r).Center();
    float s = CanvasScale();
    return {c.x * s, c.y * s};
}

Element* Engine::FindActive(const std::string& name) const {
    return _scene ? _scene->Find(name) : nullptr;
}

void Engine::DispatchInput() {
    if (_input.primaryPressed) {
        Element* target = HitTest(_input.pointer);
        _pressedTarget = target ? target->Id() : ElementId{};
        InputField* field = target ? target->GetComponent<InputField>() : nullptr;
        if (InputField* old = FocusedField(); old && old != field) old->SetFocused(false);
        if (field) {
            field->SetFocused(true);
            _focused = target->Id();
            Rect r;
            Affine a;
            if (Placement(target, r, a)) {
                Rect onScreen = a.Apply(r);
                float s = CanvasScale();
                if (onScreen.w > 0) field->PlaceCaretAt((_input.pointer.x / s - onScreen.x) / onScreen.w);
            }
        } else {
            _focused = {};
        }
    }
    if (_input.primaryReleased) {
        Element* target = Element::Find(_pressedTarget);
        _pressedTarget = {};
        if (target && !target->IsDestroyed() && HitTest(_input.pointer) == target)
            if (auto* b = target->GetComponent<Button>()) b->onClick.Invoke();
    }
    if (InputField* f = FocusedField()) {
        // Text typed during the frame goes in before the frame's keys act on it.
        if (!_input.text.empty()) f->Type(_input.text);
        platform::Clipboard* clipboard = platform::GetServices().clipboard;
        for (Key k : _input.keys) {
            switch (k) {
                case Key::Backspace:
                    f->Backspace();
                    break;
                case Key::Delete:
                    f->Delete();
                    break;
                case Key::Left:
                    f->MoveLeft();
                    break;
                case Key::Right:
                    f->MoveRight();
                    break;
                case Key::Home:
                    f->MoveHome();
                    break;
                case Key::End:
                    f->MoveEnd();
                    break;
                case Key::SelectAll:
                    f->SelectAll();
                    break;
                case Key::Copy:
                    if (clipboard && f->HasSelection()) clipboard->SetText(f->SelectedText());
                    break;
                case Key::Cut:
                    if (clipboard && f->HasSelection()) clipboard->SetText(f->Cut());
                    break;
                case Key::Paste:
                    if (clipboard) f->Type(clipboard->GetText());
                    break;
                default:
                    break;
            }
            if (k == Key::Escape || k == Key::Enter) {
                f->SetFocused(false);
                _focused = {};
                break;
            }
        }
    }
}

int Engine::Delay(Behaviour* owner, float seconds, std::function<void()> action) {
    ElementId oid = owner && owner->GetElement() ? owner->GetElement()->Id() : ElementId{};
    _delays.push_back({++_nextDelayId, owner, oid, _time + double(seconds), std::move(action), false});
    return _nextDelayId;
}

void Engine::CancelDelays(const Behaviour* owner) {
    for (auto& d : _delays)
        if (d.owner == owner) d.cancelled = true;
}

void Engine::RunDelays() {
    size_t n = _delays.size();
    for (size_t i = 0; i < n; ++i) {
        if (_delays[i].cancelled) continue;
        if (_delays[i].owner) {
            Element* e = Element::Find(_delays[i].ownerElement);
            if (!e || e->IsDestroyed()) {
                _delays[i].cancelled = true;
                continue;
            }
        }
        if (_time + 1e-6 < _delays[i].due) continue;
        _delays[i].cancelled = true;
        auto fn = std::move(_delays[i].action);
        fn();  // may add delays: the vector can grow, so only indexes are kept
    }
    std::erase_if(_delays, [](const DelayedAction& d) { return d.cancelled; });
}

void Engine::RunFrame(float realDt) {
    ++_frame;
    _unscaledDt = realDt;
    _dt = realDt * _timeScale;
    _time += _dt;
    _realTime += realDt;
    _input.primaryPressed = _pendingPress;
    _input.primaryReleased = _pendingRelease;
    _pendingPress = _pendingRelease = false;

    if (_scene) {
        DispatchInput();
        if (_fixedDt > 0) {
            _physicsAccumulator += _dt;
            int steps = 0;
            while (_physicsAccumulator >= _fixedDt && steps < 8 && _scene) {
                _scene->PhysicsStepBehaviours();
                _physicsAccumulator -= _fixedDt;
                ++steps;
            }
            if (steps == 8) _physicsAccumulator = 0;
        }
        _scene->TickBehaviours();
        _scene->UpdateComponents(_dt);
    }
    RunDelays();
    _tweens.Step(_dt);
    if (_scene) _scene->FreeDestroyed();
    if (_pendingScene) {
        std::string name = *_pendingScene;
        _pendingScene.reset();
        DoLoadScene(name);
    }
    _input.keys.clear();
    _input.text.clear();
}

bool Engine::IsAnimating() const {
    if (_tweens.ActiveCount() > 0) return true;
    return _scene && _scene->AnyMoving();
}

namespace {

// Calls `draw(graphic, context, rect)` for every enabled graphic of the scene's canvases, in drawing order.
template <class Draw>
void ForEachGraphic(const Scene* scene, platform::Painter& painter, int widthPx, int heightPx, Draw&& draw) {
    auto& eng = Engine::Get();
    float base = CanvasScale();
    float fit = float(widthPx) / float(std::max(eng.ScreenWidth(), 1));
    float unitsToPx = base * fit;
    // On a screen wider than the layout column, what belongs to the column is cut at its edges.
    const Rect column = CanvasRect();
    const bool wide = column.x > 0.5f;
    const platform::RectF columnPx{column.x * unitsToPx, 0, column.w * unitsToPx, float(heightPx)};
    WalkCanvases(scene, [&](Element* e, const Rect& r, const Affine& a, bool inColumn) {
        const auto& comps = e->Components();
        bool any = false;
        for (auto& c : comps)
            if (dynamic_cast<Graphic*>(c.get())) any = true;
        if (!any) return;
        DrawContext local{painter, unitsToPx * 0.5f * (std::fabs(a.sx) + std::fabs(a.sy)), float(heightPx),
                          float(widthPx)};
        platform::RectF px{r.x * unitsToPx, float(heightPx) - (r.y + r.h) * unitsToPx, r.w * unitsToPx,
                           r.h * unitsToPx};
        if (px.w <= 0.01f || px.h <= 0.01f) return;
        const platform::RectF* clip = wide && inColumn ? &columnPx : nullptr;
        for (size_t i = 0; i < comps.size(); ++i)
            if (auto* g = dynamic_cast<Graphic*>(comps[i].get()); g && g->enabled)
                draw(e, uint32_t(i), *g, local, px, clip);
    });
}

}  // namespace

void Engine::Render(platform::Painter& painter, int widthPx, int heightPx) {
    painter.BeginFrame(widthPx, heightPx, clearColor);
    ForEachGraphic(_scene.get(), painter, widthPx, heightPx,
                   [](Element*, uint32_t, Graphic& g, DrawContext& ctx, const platform::RectF& px,
                      const platform::RectF* clip) {
                       ctx.painter.Save();
                       if (clip) ctx.painter.ClipRect(*clip);
                       g.Draw(ctx, px);
                       ctx.painter.Restore();
                   });
    painter.EndFrame();
}

void Engine::DrawItems(DisplayList& list, int widthPx, int heightPx) {
    ForEachGraphic(_scene.get(), list, widthPx, heightPx,
                   [&](Element* e, uint32_t i, Graphic& g, DrawContext& ctx, const platform::RectF& px,
                       const platform::RectF* clip) {
                       list.BeginItem({e->Id(), i}, g.IsBackdrop());
                       if (clip) list.ClipRect(*clip);
                       g.Draw(ctx, px);
                   });
}

}  // namespace engine
