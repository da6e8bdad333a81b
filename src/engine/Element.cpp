// Element tree, handles with generations, transforms and layout rectangles.
#include "engine/Element.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace engine {

// Places a rectangle inside its parent from anchors, size and pivot. In a 200 by 100 parent, with
// both anchors and the pivot at 0.5, a sizeDelta of (40, 20) and an anchoredPosition of (10, 0),
// the pivot lands on (110, 50) and the result is {90, 40, 40, 20}. With anchors at 0 and 1
// sizeDelta adds to the parent's size, so -20 gives a width of 180.
Rect LayoutRect(const Rect& p, const RectTransform& rt) {
    float ax0 = p.x + rt.anchorMin.x * p.w;
    float ax1 = p.x + rt.anchorMax.x * p.w;
    float ay0 = p.y + rt.anchorMin.y * p.h;
    float ay1 = p.y + rt.anchorMax.y * p.h;
    float w = (ax1 - ax0) + rt.sizeDelta.x;
    float h = (ay1 - ay0) + rt.sizeDelta.y;
    // The pivot sits at the same fraction of the anchor box, moved by the anchored position.
    float px = ax0 + (ax1 - ax0) * rt.pivot.x + rt.anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * rt.pivot.y + rt.anchoredPosition.y;
    return {px - rt.pivot.x * w, py - rt.pivot.y * h, w, h};
}

Element::Element(std::string n) : name(std::move(n)) {
    _id = Runtime::Get().Elements().Add(this);
}

Element::~Element() {
    // Children and then components go while this element is still registered; its id is removed
    // last.
    _children.clear();
    _components.clear();
    Runtime::Existing().Elements().Remove(_id);
}

Element* Element::Find(ElementId id) {
    return Runtime::Get().Elements().Find(id);
}

void Element::SetActive(bool active) {
    // Setting the same value again leaves the epoch alone, so cached activity elsewhere stays
    // valid.
    if (_activeSelf == active) return;
    _activeSelf = active;
    ElementTable::BumpHierarchyEpoch();
}

// Takes ownership of the child, which must not be null. The parent and scene are set throughout
// the subtree before a live scene is told, so its handler sees a fully linked tree. The returned
// pointer stays good when the vector grows, since only the owning pointers move.
Element* Element::AddChild(std::unique_ptr<Element> child) {
    Element* raw = child.get();
    raw->_parent = this;
    ElementTable::BumpHierarchyEpoch();
    _children.push_back(std::move(child));
    raw->SetSceneRecursive(_scene);
    if (_scene && _scene->IsLive()) _scene->OnSubtreeAttached(raw);
    return raw;
}

Element* Element::CreateChild(std::string childName) {
    return AddChild(std::make_unique<Element>(std::move(childName)));
}

// Looks among direct children only and hands ownership to the caller; dropping the result destroys
// the subtree. Returns null if the element is not a direct child.
std::unique_ptr<Element> Element::DetachChild(Element* child) {
    for (auto it = _children.begin(); it != _children.end(); ++it) {
        if (it->get() == child) {
            auto owned = std::move(*it);
            _children.erase(it);
            owned->_parent = nullptr;
            ElementTable::BumpHierarchyEpoch();
            return owned;
        }
    }
    return nullptr;
}

// Recomputes the cached answer and stamps it with the current epoch. An element that is itself
// inactive settles the answer without asking its parent.
bool Element::RefreshActiveInHierarchy() const {
    _activeInHierarchy = _activeSelf && (!_parent || _parent->ActiveInHierarchy());
    _activeEpoch = ElementTable::HierarchyEpoch();
    return _activeInHierarchy;
}

void Element::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->_element = this;
    _components.push_back(std::move(c));
    if (_scene) _scene->OnComponentAttached(raw);
}

void Element::SetSceneRecursive(Scene* s) {
    _scene = s;
    for (auto& ch : _children) ch->SetSceneRecursive(s);
}

// Only sets the flags; nothing is freed here.
void Element::MarkDestroyedRecursive() {
    _destroyed = true;
    for (auto& ch : _children) ch->MarkDestroyedRecursive();
}

// Searches depth first, starting with this element, and returns the first match when names repeat.
// Unless inactive ones are included, an inactive element hides its whole subtree; ancestors above
// the starting point are not checked.
Element* Element::FindChild(const std::string& n, bool includeInactive) {
    if (!includeInactive && !_activeSelf) return nullptr;
    if (name == n) return this;
    for (auto& ch : _children)
        if (auto* f = ch->FindChild(n, includeInactive)) return f;
    return nullptr;
}

bool Element::IsUi() const {
    for (const Element* e = this; e; e = e->_parent)
        if (e->GetComponent<Canvas>()) return true;
    return false;
}

Rect Element::WorldRect() const {
    // Ends the climb: a canvas, or an element whose parent is outside any canvas, takes the canvas
    // rectangle instead of being laid out.
    if (GetComponent<Canvas>() || !_parent || !_parent->IsUi()) return CanvasRect();
    return PlacedIn(fillsScreen ? ScreenUnits() : _parent->WorldRect());
}

Rect Element::PlacedIn(const Rect& parent) const {
    Rect r = LayoutRect(parent, rect);
    r.x += localPosition.x;
    r.y += localPosition.y;
    return r;
}

Vec3 Element::WorldPosition() const {
    if (IsUi()) {
        Rect r = WorldRect();
        float s = CanvasScale();
        // For UI the position is the pivot point, converted from layout units by the canvas scale;
        // z is passed through unscaled.
        return {(r.x + rect.pivot.x * r.w) * s, (r.y + rect.pivot.y * r.h) * s, localPosition.z};
    }
    if (!_parent) return localPosition;
    return _parent->WorldPosition() + _parent->WorldRotation() * localPosition;
}

void Element::SetWorldPosition(Vec3 p) {
    if (IsUi()) {
        Vec3 cur = WorldPosition();
        float s = CanvasScale();
        // The rectangle moves one for one with anchoredPosition, so adding the difference is
        // enough. At a canvas scale of 2, moving 30 to the right adds 15.
        rect.anchoredPosition += Vec2{(p.x - cur.x) / s, (p.y - cur.y) / s};
        localPosition.z = p.z;
        return;
    }
    if (!_parent) {
        localPosition = p;
        return;
    }
    localPosition = glm::inverse(_parent->WorldRotation()) * (p - _parent->WorldPosition());
}

Quat Element::WorldRotation() const {
    if (!_parent) return localRotation;
    return _parent->WorldRotation() * localRotation;
}

void Element::SetWorldRotation(Quat q) {
    // Cancels the parent's rotation, so that WorldRotation multiplies back to q.
    localRotation = _parent ? glm::inverse(_parent->WorldRotation()) * q : q;
}

void Element::RotateSelf(Vec3 eulerDegrees) {
    RotateSelf(EulerToQuat(eulerDegrees));
}

// Spinning decorations turn every frame: the product of two unit quaternions stays unit up to rounding, so
// the square root is paid only once the length has drifted measurably.
void Element::RotateSelf(const Quat& q) {
    if (q.x == 0.f && q.y == 0.f) {
        // A turn about z alone, which is what flat decorations do: half the products of the general case.
        const Quat p = localRotation;
        localRotation =
            Quat{p.w * q.w - p.z * q.z, p.x * q.w + p.y * q.z, p.y * q.w - p.x * q.z, p.w * q.z + p.z * q.w};
    } else {
        // Multiplying on the right turns the element about its own axes, not its parent's.
        localRotation = localRotation * q;
    }
    const float lengthSquared = glm::dot(localRotation, localRotation);
    if (std::fabs(lengthSquared - 1.f) > 1e-5f) localRotation = glm::normalize(localRotation);
}

void Element::TranslateSelf(Vec3 delta) {
    // A step along the own z axis (a bob) is that axis scaled: the rotation's third column, without the
    // whole product.
    const Quat& q = localRotation;
    if (delta.x == 0.f && delta.y == 0.f) {
        localPosition += delta.z * Vec3{2.f * (q.x * q.z + q.w * q.y), 2.f * (q.y * q.z - q.w * q.x),
                                        1.f - 2.f * (q.x * q.x + q.y * q.y)};
        return;
    }
    localPosition += localRotation * delta;
}

void Element::LookAt(Vec3 target) {
    Vec3 dir = target - WorldPosition();
    // A target at the element's own position gives no direction, so the rotation is left alone.
    if (glm::length(dir) < 1e-6f) return;
    Vec3 forward = glm::normalize(dir);
    Vec3 up{0, 1, 0};
    if (glm::length(glm::cross(up, forward)) < 1e-4f) {
        // Straight up or down, world up gives no sideways axis: pitch about the current heading instead.
        Quat current = WorldRotation();
        // Looking straight up, the hint is the element's backward axis; looking straight down, its
        // forward axis. If it already faces along the vertical, that axis is parallel to the view
        // as well, and the next line uses its own up axis.
        up = current * Vec3{0, 0, -forward.y};
        if (glm::length(glm::cross(up, forward)) < 1e-4f) up = current * Vec3{0, 1, 0};
    }
    SetWorldRotation(glm::normalize(glm::quatLookAtLH(forward, glm::normalize(up))));
}

}  // namespace engine
