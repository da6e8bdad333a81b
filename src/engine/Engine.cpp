// The frame loop, scene loading, input dispatch and canvas rendering.
#include "engine/Engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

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

// The display list's item of the navigation focus's ring (beside the focused element's own graphics).
constexpr uint32_t FOCUS_RING_ITEM = 0xFFFFFFFFu;

// Maps layout units to layout units: p' = s * p + t (scale about pivots, no rotation).
struct Affine {
    float sx = 1, sy = 1, tx = 0, ty = 0;
    // Scales width and height along with the position, so a negative scale gives a negative size,
    // which HitTest and Navigate turn away.
    Rect Apply(const Rect& r) const { return {r.x * sx + tx, r.y * sy + ty, r.w * sx, r.h * sy}; }
    // This transform followed by a scale of `s` about the point `p` (in untransformed units).
    Affine ScaledAbout(Vec2 p, Vec2 s) const {
        // q = s * (p' - p) + p applied after the local transform: compose in untransformed space.
        Affine a;
        a.sx = sx * s.x;
        a.sy = sy * s.y;
        // The offset keeps `p` where it was. With no transform yet, p.x = 100 and s.x = 2 give sx
        // = 2 and tx = 100 - 200 = -100, so x = 100 stays at 100 and x = 150 moves to 200.
        a.tx = sx * (p.x - s.x * p.x) + tx;
        a.ty = sy * (p.y - s.y * p.y) + ty;
        return a;
    }
};

// The element's rectangle and the transform its ancestors' scales apply to it.
bool Placement(const Element* e, Rect& rect, Affine& affine) {
    // Climbs to the canvas first and lays out rectangles on the way back down, so the result
    // should match what WalkCanvasTree computes from the top. Keep the two in step: taps are
    // placed with this one and hit-tested with the other. Active flags play no part here.
    const Element* parent = e->Parent();
    bool root = e->GetComponent<Canvas>() || !parent || !parent->IsUi();
    if (root) {
        rect = CanvasRect();
        affine = {};
    } else {
        Rect pr;
        Affine pa;
        if (!Placement(parent, pr, pa)) return false;
        // A screen-filling element swaps only the rectangle it is laid out in; the scales of its
        // ancestors still reach it through `pa`.
        rect = e->PlacedIn(e->fillsScreen ? ScreenUnits() : pr);
        affine = pa;
    }
    // `rect` stays unscaled and the scale goes into `affine` alone, so the pivot is taken in
    // unscaled units, as ScaledAbout expects.
    Vec2 pivot{rect.x + e->rect.pivot.x * rect.w, rect.y + e->rect.pivot.y * rect.h};
    affine = affine.ScaledAbout(pivot, {e->localScale.x, e->localScale.y});
    return true;
}

// A button decides alone: an element with a disabled button and an enabled field is not tappable.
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
    // The element's own flag is enough, because an inactive ancestor has already ended the walk
    // above it.
    if (!e->ActiveSelf()) return;
    Rect r;
    if (isRoot)
        r = CanvasRect();
    else
        r = e->PlacedIn(e->fillsScreen ? ScreenUnits() : parentRect);
    // Handed on to the children below, so once false it stays false for the whole subtree.
    if (e->fillsScreen) inColumn = false;
    Vec2 pivot{r.x + e->rect.pivot.x * r.w, r.y + e->rect.pivot.y * r.h};
    Affine a = parentAffine.ScaledAbout(pivot, {e->localScale.x, e->localScale.y});
    // The visitor gets the scaled rectangle, while the children are laid out in the unscaled `r`
    // and receive `a`. Passing them the scaled one would apply the scale twice.
    visit(e, a.Apply(r), a, inColumn);
    for (auto& ch : e->Children()) WalkCanvasTree(ch.get(), r, a, false, inColumn, visit);
}

// Considers only canvases on direct children of the scene's root, and visits them from the lowest
// sort order up, so whatever is visited later lies on top. Hit-testing and drawing both rely on
// that order.
template <class Visit>
void WalkCanvases(const Scene* scene, Visit&& visit) {
    if (!scene) return;
    // Each frame walks this, so the layers are looked up once each, and a screen's usual few are sorted
    // on the stack.
    using Layer = std::pair<int, Element*>;
    constexpr size_t KEPT = 32;
    std::array<Layer, KEPT> kept;
    std::vector<Layer> more;
    size_t n = 0;
    for (auto& top : scene->Root()->Children()) {
        auto* c = top->GetComponent<Canvas>();
        if (!c || !c->enabled || !top->ActiveSelf()) continue;
        if (n < KEPT) {
            kept[n++] = {c->sortOrder, top.get()};
        } else {
            // The 33rd layer moves the list to the heap: the 32 kept so far are copied once, and
            // from then on `more` holds the full list.
            if (more.empty()) more.assign(kept.begin(), kept.end());
            more.push_back({c->sortOrder, top.get()});
        }
    }
    std::span<Layer> layers = more.empty() ? std::span<Layer>(kept.data(), n) : std::span<Layer>(more);
    // In order of their sort order, ties as they come; an insertion sort, which needs no buffer.
    for (size_t i = 1; i < layers.size(); ++i)
        for (size_t j = i; j > 0 && layers[j].first < layers[j - 1].first; --j)
            std::swap(layers[j], layers[j - 1]);
    // The empty parent rectangle is never read, since a root takes the canvas's rectangle instead.
    for (const Layer& l : layers) WalkCanvasTree(l.second, {}, Affine{}, true, true, visit);
}

}  // namespace

namespace {

// The layout column's width in pixels: the screen's, or a 3:4 share of its height on a wider screen.
float ColumnWidthPx() {
    auto& eng = Engine::Get();
    float w = float(std::max(eng.ScreenWidth(), 1)), h = float(std::max(eng.ScreenHeight(), 1));
    // At the 3:4 share, a 1600 x 1000 screen gets a column of 750 pixels, and a 600 x 1000 screen
    // keeps its full 600. The inner minimum of 1 keeps the scale above zero on a very flat screen.
    return std::min(w, std::max(1.f, std::round(h * WIDEST_LAYOUT)));
}

}  // namespace

// The column's size in layout units; its height is the full screen height.
Vec2 CanvasUnits() {
    auto& eng = Engine::Get();
    float s = CanvasScale();
    return {ColumnWidthPx() / s, float(std::max(eng.ScreenHeight(), 1)) / s};
}

float CanvasScale() {
    auto& eng = Engine::Get();
    float h = float(std::max(eng.ScreenHeight(), 1));
    // Pixels per layout unit: the geometric mean of the column's width and the screen's height,
    // each against the reference size. A column twice the reference width at the reference height
    // gives sqrt(2 * 1), about 1.41.
    return std::sqrt((ColumnWidthPx() / eng.referenceSize.x) * (h / eng.referenceSize.y));
}

float CanvasLeft() {
    auto& eng = Engine::Get();
    // Half of what the column leaves free, in layout units. On a 1600 x 1000 screen with a 750
    // pixel column that is 425 pixels divided by the scale; it is zero when the column is as wide
    // as the screen.
    return (float(std::max(eng.ScreenWidth(), 1)) - ColumnWidthPx()) * 0.5f / CanvasScale();
}

Rect ScreenUnits() {
    auto& eng = Engine::Get();
    float s = CanvasScale();
    // Shares its origin, the screen's bottom-left corner, with CanvasRect, so rectangles from
    // either can be compared directly.
    return {0, 0, float(std::max(eng.ScreenWidth(), 1)) / s, float(std::max(eng.ScreenHeight(), 1)) / s};
}

Rect CanvasRect() {
    Vec2 c = CanvasUnits();
    return {CanvasLeft(), 0, c.x, c.y};
}

// Returns the loop to its state before any scene. The screen size, clear colour and reference size
// are not touched, and the registered scenes are forgotten.
void Engine::Reset() {
    _scene.reset();
    _pendingScene.reset();
    _sceneBuilders.clear();
    _time = _realTime = _physicsAccumulator = 0;
    _dt = _unscaledDt = 0;
    _timeScale = 1;
    _fixedDt = 0.02f;
    _frame = 0;
    _input = {};
    _queue.clear();
    _queuedHeld = false;
    _keyboardUsed = false;
    _pressedTarget = {};
    _focused = {};
    _navFocus = {};
}

void Engine::RegisterScene(const std::string& name, std::function<void(Scene&)> build) {
    for (auto& [n, b] : _sceneBuilders)
        if (n == name) {
            // Registering a name again replaces its builder for later loads; a scene already built
            // stays as it is.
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
    // With a scene running, the request only waits until the end of RunFrame, so a click handler
    // or behaviour does not lose its scene while it is still executing. Of several requests in one
    // frame, the last one wins.
    if (!_scene)
        DoLoadScene(name);
    else
        _pendingScene = name;
}

void Engine::DoLoadScene(const std::string& name) {
    auto it =
        std::find_if(_sceneBuilders.begin(), _sceneBuilders.end(), [&](auto& p) { return p.first == name; });
    // An unknown name leaves the running scene in place, because nothing has been torn down yet.
    if (it == _sceneBuilders.end()) {
        platform::Log::Write("no scene named \"" + name + "\" is registered");
        return;
    }
    // Copied out because registering can grow the vector and leave `it` dangling.
    auto build = it->second;  // the builder may register scenes itself
    _scene.reset();
    _pressedTarget = {};
    _focused = {};
    _navFocus = {};
    // Set before the builder runs, so a LoadScene from inside the builder finds a scene and is
    // queued rather than nesting a second load.
    _scene = std::make_unique<Scene>(name);
    _scene->SetGameTime(_time);
    if (platform::Trace::Enabled()) platform::Trace::Emit("scene", {{"name", name}});
    build(*_scene);
    _scene->GoLive();
}

void Engine::SetScreenSize(int w, int h) {
    // At least one pixel each way, so sizes can be divided by.
    _screenW = std::max(w, 1);
    _screenH = std::max(h, 1);
}

void Engine::PointerDown(Vec2 px, int clicks) {
    // Follows the pointer's state at the tail of the queue. The held flag in `_input` changes only
    // when the event is dispatched, which is too late for PointerMove to decide by.
    _queuedHeld = true;
    _queue.push_back(
        platform::InputEvent::Pointer(platform::InputEvent::Kind::PointerDown, px.x, px.y, clicks));
}

void Engine::PointerUp(Vec2 px) {
    _queuedHeld = false;
    _queue.push_back(platform::InputEvent::Pointer(platform::InputEvent::Kind::PointerUp, px.x, px.y));
}

void Engine::PointerMove(Vec2 px) {
    // Moves in a row of a pointer that is up need not queue up: only where it ends matters between other
    // events. A held pointer keeps every move (a stroke being drawn).
    if (!_queuedHeld && !_queue.empty() && _queue.back().kind == platform::InputEvent::Kind::PointerMove) {
        // Up, move A, move B leaves one move, at B. A key press in between ends the run, and the
        // next move gets its own entry.
        _queue.back().x = px.x;
        _queue.back().y = px.y;
        return;
    }
    _queue.push_back(platform::InputEvent::Pointer(platform::InputEvent::Kind::PointerMove, px.x, px.y));
}

void Engine::KeyDown(Key k) {
    _queue.push_back(platform::InputEvent::KeyDown(k));
}

// Typed text goes in through the field's Type, whereas FieldText hands over a whole new content
// through SetText.
void Engine::TextInput(const std::string& utf8) {
    _queue.push_back(platform::InputEvent::Typed(platform::InputEvent::Kind::Text, utf8));
}

void Engine::FieldText(const std::string& utf8) {
    _queue.push_back(platform::InputEvent::Typed(platform::InputEvent::Kind::FieldText, utf8));
}

InputField* Engine::FocusedField() const {
    Element* e = Element::Find(_focused);
    if (!e || e->IsDestroyed() || !e->ActiveInHierarchy()) return nullptr;
    auto* f = e->GetComponent<InputField>();
    // The handle and the field's own flag must agree, so a field that dropped its focus by itself
    // is no longer reported.
    return f && f->IsFocused() ? f : nullptr;
}

Element* Engine::HitTest(Vec2 px) const {
    Element* hit = nullptr;
    float s = CanvasScale();
    // Pointer pixels count from the bottom-left like layout units, so a division is enough and y
    // is not flipped.
    Vec2 p{px.x / s, px.y / s};
    const Rect column = CanvasRect();
    const bool outside = !column.Contains(p);
    WalkCanvases(_scene.get(), [&](Element* e, const Rect& r, const Affine&, bool inColumn) {
        // Beside the column only screen-filling elements and their descendants can be hit.
        if (inColumn && outside) return;
        if (IsTappable(e) && r.w > 0 && r.h > 0 && r.Contains(p)) hit = e;  // later in draw order is on top
    });
    return hit;
}

// The middle of the element after its ancestors' scales, in pointer pixels with y up, ready to be
// passed to Press. A null element gives (0, 0).
Vec2 Engine::ScreenCenter(const Element* e) const {
    Rect r;
    Affine a;
    if (!e || !Placement(e, r, a)) return {0, 0};
    Vec2 c = a.Apply(r).Center();
    float s = CanvasScale();
    return {c.x * s, c.y * s};
}

Rect Engine::ScreenRect(const Element* e) const {
    Rect r;
    Affine a;
    if (!e || !Placement(e, r, a)) return {};
    Rect on = a.Apply(r);
    float s = CanvasScale();
    return {on.x * s, on.y * s, on.w * s, on.h * s};
}

Element* Engine::FindActive(const std::string& name) const {
    return _scene ? _scene->Find(name) : nullptr;
}

namespace {

// False when the element sits on a screen layer that is hidden; elements outside every layer count as
// shown.
bool OnShownLayer(const Element* e) {
    for (; e; e = e->Parent())
        if (const auto* c = e->GetComponent<Canvas>()) return c->enabled;
    return true;
}

// The first active element, depth-first, with an enabled shortcut for `k`.
const KeyShortcut* FindShortcut(const Element* e, Key k) {
    if (!e->ActiveSelf()) return nullptr;
    // A shortcut that is disabled or answers other keys does not stop the search, which goes on
    // into the children.
    if (const auto* s = e->GetComponent<KeyShortcut>(); s && s->enabled && s->Answers(k)) return s;
    for (auto& ch : e->Children())
        if (const KeyShortcut* s = FindShortcut(ch.get(), k)) return s;
    return nullptr;
}

}  // namespace

bool Engine::ShortcutTap(Key k, Vec2& px) const {
    if (!_scene) return false;
    const KeyShortcut* s = FindShortcut(_scene->Root(), k);
    // Only the first match is tried: when it lies on a hidden layer there is no tap, and `px` is
    // left unset.
    if (!s || !OnShownLayer(s->GetElement())) return false;
    // The point is a share of the screen: (0.5, 0.25) on 800 x 600 is the pixel (400, 150).
    px = s->screenPoint ? Vec2{s->screenPoint->x * float(_screenW), s->screenPoint->y * float(_screenH)}
                        : ScreenCenter(s->GetElement());
    return true;
}

Element* Engine::NavigationFocus() const {
    Element* e = Element::Find(_navFocus);
    // Checked afresh on each call while the handle is kept, so a focus whose button is disabled
    // for a while comes back once it can be tapped again.
    if (!e || e->IsDestroyed() || !e->ActiveInHierarchy() || !IsTappable(e) || !OnShownLayer(e))
        return nullptr;
    return e;
}

// Must agree with where a key tap should land, since Activate presses exactly here. `e` must not
// be null.
Vec2 Engine::TapPoint(const Element* e) const {
    if (const auto* s = e->GetComponent<KeyShortcut>(); s && s->screenPoint)
        return {s->screenPoint->x * float(_screenW), s->screenPoint->y * float(_screenH)};
    return ScreenCenter(e);
}

void Engine::Navigate(Key k) {
    // What can be tapped now, where a tap on it lands.
    struct Candidate {
        Element* e;
        Vec2 at;
    };
    std::vector<Candidate> all;
    const Rect column = CanvasRect();
    const float s = CanvasScale();
    WalkCanvases(_scene.get(), [&](Element* e, const Rect& r, const Affine&, bool inColumn) {
        if (!IsTappable(e) || r.w <= 0 || r.h <= 0) return;
        // A button covering the screen is the tap-anywhere surface, which Activate reaches without a focus.
        if (r.w * s >= 0.9f * float(_screenW) && r.h * s >= 0.9f * float(_screenH)) return;
        const Vec2 at = TapPoint(e);
        // A button whose tap would land off the screen cannot take the focus.
        if (at.x < 0 || at.y < 0 || at.x > float(_screenW) || at.y > float(_screenH)) return;
        if (inColumn && !column.Contains({at.x / s, at.y / s})) return;  // waiting beside the column
        all.push_back({e, at});
    });
    if (all.empty()) return;
    Element* current = NavigationFocus();
    // With no focus yet, the search starts from the middle of the screen and takes the nearest
    // button, whichever direction key was pressed.
    const Vec2 from = current ? TapPoint(current) : Vec2{float(_screenW) / 2, float(_screenH) / 2};
    const Vec2 way = k == Key::FocusUp     ? Vec2{0, 1}
                     : k == Key::FocusDown ? Vec2{0, -1}
                     : k == Key::FocusLeft ? Vec2{-1, 0}
                                           : Vec2{1, 0};
    Element* best = nullptr;
    float bestScore = 0;
    for (const Candidate& c : all) {
        if (c.e == current) continue;
        const Vec2 d{c.at.x - from.x, c.at.y - from.y};
        float score;
        if (current) {
            // Along the way first; a step aside counts double.
            const float along = d.x * way.x + d.y * way.y;
            // Drops what lies behind or level with the focus, so moving right never picks a button
            // straight above.
            if (along <= 1.f) continue;
            // Going right, a button at (100, 0) from the focus scores 100, while one at (60, 40)
            // scores 60 + 2 * 40 = 140, so the first wins although the second is closer.
            score = along + 2.f * std::fabs(d.x * way.y - d.y * way.x);
        } else {
            score = std::hypot(d.x, d.y);
        }
        // The lowest score wins, and a tie keeps the candidate visited first.
        if (!best || score < bestScore) {
            best = c.e;
            bestScore = score;
        }
    }
    // With nothing that way, the focus stays put and an edited field keeps the keyboard.
    if (!best) return;
    // The name field gives the keyboard up as the focus leaves it.
    if (InputField* f = FocusedField()) {
        f->SetFocused(false);
        _focused = {};
    }
    _navFocus = best->Id();
    _keyboardUsed = true;
}

void Engine::DrawFocusRing(platform::Painter& painter, float unitsToPx, int heightPx) const {
    const Element* e = NavigationFocus();
    Rect r;
    Affine a;
    if (!e || !Placement(e, r, a)) return;
    const Rect on = a.Apply(r);
    // Around the button, outside its edge: a white band under a navy ring, seen on any colour.
    const float gap = 10.f * unitsToPx, width = 7.f * unitsToPx;
    // Painters count y from the top, so the rectangle's top edge is the height minus its upper
    // edge in layout pixels.
    const platform::RectF px{on.x * unitsToPx - gap, float(heightPx) - (on.y + on.h) * unitsToPx - gap,
                             on.w * unitsToPx + 2 * gap, on.h * unitsToPx + 2 * gap};
    const float radius = std::min(px.w, px.h) * 0.25f;
    // The white stroke goes first at twice the width, so that it still shows beside the narrower
    // navy one laid over it.
    painter.StrokeRoundedRect(px, radius, width * 2.f, Color::FromBytes(0xFF, 0xFF, 0xFF));
    painter.StrokeRoundedRect(px, radius, width, Color::FromBytes(0x1E, 0x2A, 0x44));
}

// Starts a tap: records the pointer, remembers what lies under it for Release, and moves the
// keyboard focus. It also clears the navigation focus, which is why Activate saves that and puts
// it back.
void Engine::Press(Vec2 px, int clicks) {
    _navFocus = {};
    _input.pointer = px;
    _input.primaryHeld = true;
    _input.primaryPressed = true;
    _input.samples.push_back({PointerSample::Phase::Down, px});
    Element* target = HitTest(px);
    _pressedTarget = target ? target->Id() : ElementId{};
    InputField* field = target ? target->GetComponent<InputField>() : nullptr;
    // The old field lets go before the new one takes over; pressing the field already in use
    // leaves its focus alone.
    if (InputField* old = FocusedField(); old && old != field) old->SetFocused(false);
    if (!field) {
        _focused = {};
        return;
    }
    field->SetFocused(true);
    _focused = target->Id();
    if (clicks >= 3) {
        field->SelectAll();
        return;
    }
    Rect r;
    Affine a;
    if (!Placement(target, r, a)) return;
    Rect onScreen = a.Apply(r);
    if (onScreen.w <= 0) return;
    // How far along the field the press fell: a field starting at 100 units and 200 wide, pressed
    // at 150, gives 0.25.
    float share = (px.x / CanvasScale() - onScreen.x) / onScreen.w;
    if (clicks == 2)
        field->SelectWordAt(share);
    else
        field->PlaceCaretAt(share);
}

void Engine::Release(Vec2 px) {
    _input.pointer = px;
    // A release without a press adds no sample, though the released flag below is still set.
    if (_input.primaryHeld) _input.samples.push_back({PointerSample::Phase::Up, px});
    _input.primaryHeld = false;
    _input.primaryReleased = true;
    Element* target = Element::Find(_pressedTarget);
    // Cleared before the click runs, so a handler finds no tap in progress.
    _pressedTarget = {};
    // A click needs the press and the release to hit the same element. The hit test runs again, so
    // sliding off the button, or the button being disabled or covered meanwhile, cancels it.
    if (target && !target->IsDestroyed() && HitTest(px) == target)
        if (auto* b = target->GetComponent<Button>()) b->onClick.Invoke();
}

void Engine::EditField(InputField& f, Key k) {
    platform::Clipboard* clipboard = platform::GetServices().clipboard;
    switch (k) {
        case Key::Backspace:
            f.Backspace();
            break;
        case Key::Delete:
            f.Delete();
            break;
        case Key::Left:
        case Key::SelectLeft:
            f.MoveLeft(k == Key::SelectLeft);
            break;
        case Key::Right:
        case Key::SelectRight:
            f.MoveRight(k == Key::SelectRight);
            break;
        case Key::Home:
        case Key::SelectHome:
            f.MoveHome(k == Key::SelectHome);
            break;
        case Key::End:
        case Key::SelectEnd:
            f.MoveEnd(k == Key::SelectEnd);
            break;
        case Key::SelectAll:
            f.SelectAll();
            break;
        case Key::Copy:
            if (clipboard && f.HasSelection()) clipboard->SetText(f.SelectedText());
            break;
        case Key::Cut:
            // Without a clipboard nothing is cut, as the text would have nowhere to go.
            if (clipboard && f.HasSelection()) clipboard->SetText(f.Cut());
            break;
        case Key::Paste:
            if (clipboard) f.Type(clipboard->GetText());
            break;
        case Key::Escape:
        case Key::Enter:
            // Ends the editing and nothing more: DispatchInput does not look for a shortcut after
            // a field has taken the key.
            f.SetFocused(false);
            _focused = {};
            break;
        default:
            break;
    }
}

void Engine::DispatchInput() {
    using Kind = platform::InputEvent::Kind;
    // Only what was queued before the walk: input that a handler queues waits for the next frame.
    const size_t n = _queue.size();
    for (size_t i = 0; i < n; ++i) {
        // Read by index: a handler that queues input may move the queue.
        const Kind kind = _queue[i].kind;
        const Vec2 px{_queue[i].x, _queue[i].y};
        switch (kind) {
            case Kind::PointerDown:
                Press(px, _queue[i].clicks);
                break;
            case Kind::PointerUp:
                Release(px);
                break;
            case Kind::PointerMove:
                _input.pointer = px;
                // Moves of a pointer that is up change its position but leave no sample.
                if (_input.primaryHeld) _input.samples.push_back({PointerSample::Phase::Move, px});
                break;
            case Kind::Key: {
                const Key k = _queue[i].key;
                if (k == Key::FocusUp || k == Key::FocusDown || k == Key::FocusLeft || k == Key::FocusRight) {
                    // Ignored while the pointer is held, so the focus cannot move in the middle of
                    // a press.
                    if (!_input.primaryHeld) Navigate(k);
                    break;
                }
                if (k == Key::Activate) {
                    // The focused button, else what Enter taps (starting, going on).
                    Element* target = NavigationFocus();
                    Vec2 at;
                    // A focused button goes first; ShortcutTap is asked only without one, and then
                    // fills `at`.
                    if (_input.primaryHeld || (!target && !ShortcutTap(Key::Enter, at))) break;
                    if (target) at = TapPoint(target);
                    const ElementId keep = _navFocus;
                    Press(at, 1);
                    Release(at);
                    // Press cleared the focus; putting it back lets the same button be activated
                    // again and again.
                    _navFocus = keep;
                    break;
                }
                // A field being edited takes the key before any shortcut can.
                if (InputField* f = FocusedField()) {
                    EditField(*f, k);
                    break;
                }
                if (k == Key::Escape) _navFocus = {};  // going back leaves the focus too
                Vec2 at;
                if (_input.primaryHeld || !ShortcutTap(k, at)) break;
                _keyboardUsed = true;
                Press(at, 1);
                Release(at);
                break;
            }
            case Kind::Text:
                if (InputField* f = FocusedField()) f->Type(std::string(_queue[i].text));
                break;
            case Kind::FieldText:
                if (InputField* f = FocusedField()) f->SetText(std::string(_queue[i].text));
                break;
        }
    }
    // Removes just the events walked above; what handlers appended moves to the front for the next
    // frame.
    _queue.erase(_queue.begin(), _queue.begin() + std::ptrdiff_t(n));
}

// Advances one frame in a fixed order: clocks, input, physics steps, behaviours, components,
// delays, tweens, freeing, and last a scene change. Moving a stage changes what later ones see
// within the same frame.
void Engine::RunFrame(float realDt) {
    ++_frame;
    _unscaledDt = realDt;
    _dt = realDt * _timeScale;
    _time += _dt;
    _realTime += realDt;
    if (_scene) _scene->SetGameTime(_time);
    // The pressed and released flags and the samples describe one frame, so they are cleared just
    // before input is dispatched; the held flag carries over.
    _input.primaryPressed = _input.primaryReleased = false;
    _input.samples.clear();
    if (_scene)
        DispatchInput();
    else
        _queue.clear();
    if (_scene) {
        if (_fixedDt > 0) {
            _physicsAccumulator += _dt;
            int steps = 0;
            // Physics runs in whole fixed steps and the remainder waits: with a step of 0.02, a
            // frame of 0.05 runs two steps and carries about 0.01 over.
            while (_physicsAccumulator >= _fixedDt && steps < 8 && _scene) {
                _scene->PhysicsStepBehaviours();
                _physicsAccumulator -= _fixedDt;
                ++steps;
            }
            // After eight steps the backlog is dropped, so one long frame does not load the next
            // ones. A one-second frame at 0.02 thus moves physics by 0.16 seconds.
            if (steps == 8) _physicsAccumulator = 0;
        }
        _scene->TickBehaviours();
        _scene->UpdateComponents(_dt);
    }
    if (_scene) {
        _scene->RunDelays();
        _scene->Tweens().Step(_dt);
        // Freed after delays and tweens have run, so elements destroyed earlier in the frame still
        // exist while those may refer to them.
        _scene->FreeDestroyed();
    }
    if (_pendingScene) {
        std::string name = *_pendingScene;
        // Cleared before loading, so that a request the builder makes is kept for the next frame
        // instead of being wiped.
        _pendingScene.reset();
        DoLoadScene(name);
    }
}

// Looks at running tweens and moving components only; waiting delays and a pending scene do not
// count.
bool Engine::IsAnimating() const {
    if (!_scene) return false;
    if (_scene->Tweens().ActiveCount() > 0) return true;
    return _scene->AnyMoving();
}

namespace {

// Calls `draw(graphic, context, rect)` for every enabled graphic of the scene's canvases, in drawing order.
template <class Draw>
void ForEachGraphic(const Scene* scene, int screenWidthPx, platform::Painter& painter, int widthPx,
                    int heightPx, Draw&& draw) {
    float base = CanvasScale();
    // Allows drawing at a size other than the screen's: a 400 pixel wide target for an 800 pixel
    // screen halves all lengths.
    float fit = float(widthPx) / float(std::max(screenWidthPx, 1));
    float unitsToPx = base * fit;
    // On a screen wider than the layout column, what belongs to the column is cut at its edges.
    const Rect column = CanvasRect();
    // Half a unit of slack keeps a rounding remainder from switching the clip on.
    const bool wide = column.x > 0.5f;
    const platform::RectF columnPx{column.x * unitsToPx, 0, column.w * unitsToPx, float(heightPx)};
    WalkCanvases(scene, [&](Element* e, const Rect& r, const Affine& a, bool inColumn) {
        const auto& comps = e->Components();
        bool any = false;
        for (auto& c : comps)
            if (c->AsGraphic()) {
                any = true;
                break;
            }
        if (!any) return;
        // One number for sizes without a direction, averaged over both axes: scales of 2 and 1
        // give 1.5. Mirroring does not turn it negative.
        const float scale = 0.5f * (std::fabs(a.sx) + std::fabs(a.sy));
        DrawContext local{painter, unitsToPx * scale, float(heightPx), float(widthPx), scale};
        platform::RectF px{r.x * unitsToPx, float(heightPx) - (r.y + r.h) * unitsToPx, r.w * unitsToPx,
                           r.h * unitsToPx};
        if (px.w <= 0.01f || px.h <= 0.01f) return;
        const platform::RectF* clip = wide && inColumn ? &columnPx : nullptr;
        // The index counts all of the element's components, not just the drawn ones, because
        // DrawItems uses it as part of the item's key.
        for (size_t i = 0; i < comps.size(); ++i)
            if (auto* g = comps[i]->AsGraphic(); g && g->enabled) draw(e, uint32_t(i), *g, local, px, clip);
    });
}

}  // namespace

void Engine::Render(platform::Painter& painter, int widthPx, int heightPx) {
    painter.BeginFrame(widthPx, heightPx, clearColor);
    ForEachGraphic(_scene.get(), _screenW, painter, widthPx, heightPx,
                   [](Element*, uint32_t, Graphic& g, DrawContext& ctx, const platform::RectF& px,
                      const platform::RectF* clip) {
                       // Saved and restored around each graphic, so its clip, transform and alpha
                       // do not leak into the next.
                       ctx.painter.Save();
                       if (clip) ctx.painter.ClipRect(*clip);
                       g.Draw(ctx, px);
                       ctx.painter.Restore();
                   });
    // Drawn after the graphics, so the ring lies on top of them.
    DrawFocusRing(painter, CanvasScale() * float(widthPx) / float(std::max(_screenW, 1)), heightPx);
    painter.EndFrame();
}

void Engine::DrawItems(DisplayList& list, int widthPx, int heightPx) {
    ForEachGraphic(_scene.get(), _screenW, list, widthPx, heightPx,
                   [&](Element* e, uint32_t i, Graphic& g, DrawContext& ctx, const platform::RectF& px,
                       const platform::RectF* clip) {
                       // Element and component index name the same graphic from frame to frame, as
                       // long as the order of the element's components does not change.
                       list.BeginItem({e->Id(), i}, g.IsBackdrop());
                       if (clip) list.ClipRect(*clip);
                       g.Draw(ctx, px);
                   });
    if (const Element* e = NavigationFocus()) {
        // The ring gets an item of its own under the focused element, with a component number that
        // no real index reaches, so it cannot be taken for one of that element's graphics.
        list.BeginItem({e->Id(), FOCUS_RING_ITEM}, false);
        DrawFocusRing(list, CanvasScale() * float(widthPx) / float(std::max(_screenW, 1)), heightPx);
    }
}

}  // namespace engine
