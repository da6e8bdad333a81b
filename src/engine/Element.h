// Elements form the scene tree: a name, active flags, a transform, a layout rectangle and components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/ElementTable.h"
#include "engine/Math.h"

namespace engine {

class Element;
class Graphic;
class Scene;

// A handle to an element that survives the element: looking it up after the element is gone gives null.
struct ElementId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
    friend bool operator==(const ElementId&, const ElementId&) = default;
};

// A piece of data or behaviour attached to one element; owned by it.
class Component {
  public:
    virtual ~Component() = default;
    Element* GetElement() const { return _element; }
    // The scene the component's element is attached to, if any.
    Scene* GetScene() const;
    // True when the component is enabled and its element is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    bool enabled = true;

    // The component as something drawn, or null: the frame's drawing walk asks every component.
    virtual Graphic* AsGraphic() { return nullptr; }
    // Components that the engine advances (animators, particles) say so here.
    virtual bool WantsUpdate() const { return false; }
    // Called once per frame with the scaled frame time while moving, active and enabled: a component that
    // does work only while it moves, and tells its scene when it starts to.
    virtual void Update(float /*dt*/) {}
    // True while the component moves on its own (a clip playing, particles in flight). Components that
    // start moving tell their scene (Scene::NoteMoving), which asks again only when someone wants to know.
    virtual bool IsMoving() const { return false; }

  private:
    friend class Element;
    friend class Scene;
    Element* _element = nullptr;
    bool _notedMoving = false;  // in its scene's list of moving components
};

// Placement of a user-interface element inside its parent's rectangle (the usual anchor model).
// Edges: parentMin + anchor * parentSize + offset; the pivot is a fraction of the element's own size.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0.f, 0.f};
    Vec2 sizeDelta{100.f, 100.f};
    Vec2 pivot{0.5f, 0.5f};

    // Sets both anchors and zeroes size delta and position, so the element fills the anchor box.
    void Stretch(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
        anchoredPosition = {0, 0};
        sizeDelta = {0, 0};
    }
};

// A rectangle in layout units with the origin at the bottom-left, y up.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// Computes a child's rectangle from its parent's rectangle and its layout.
Rect LayoutRect(const Rect& parent, const RectTransform& rt);
// The root canvas's rectangle (the layout column) and the whole screen, in layout units.
Rect CanvasRect();
Rect ScreenUnits();

class Element {
  public:
    explicit Element(std::string name = "Element");
    ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    std::string name;
    RectTransform rect;
    // A background (paper, a dimming) laid out on the whole screen rather than its parent's rectangle, so
    // that on a screen wider than the layout column it still reaches both sides.
    bool fillsScreen = false;
    Vec3 localPosition{0.f};
    Quat localRotation{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale{1.f};

    ElementId Id() const { return _id; }
    // The live element behind a handle, or null when it was freed.
    static Element* Find(ElementId id);

    // --- tree
    Element* Parent() const { return _parent; }
    Scene* GetScene() const { return _scene; }
    int ChildCount() const { return int(_children.size()); }
    Element* Child(int i) const { return _children[size_t(i)].get(); }
    const std::vector<std::unique_ptr<Element>>& Children() const { return _children; }
    // Adds `child` as the last child; in a running scene its behaviours get set-up at once.
    Element* AddChild(std::unique_ptr<Element> child);
    Element* CreateChild(std::string childName);
    // Removes a child from the tree and hands it back.
    std::unique_ptr<Element> DetachChild(Element* child);

    // --- active flags
    bool ActiveSelf() const { return _activeSelf; }
    void SetActive(bool active);
    // Cached: recomputed only after an active flag or a parent changed somewhere (the element table's
    // hierarchy epoch). Frame ticks ask every behaviour's element each frame, so this walk must not repeat.
    bool ActiveInHierarchy() const {
        return _activeEpoch == ElementTable::HierarchyEpoch() ? _activeInHierarchy
                                                              : RefreshActiveInHierarchy();
    }
    // Marked by Destroy; freed at the end of the frame.
    bool IsDestroyed() const { return _destroyed; }

    // --- components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // The first T on this element or its descendants, depth-first, the element itself first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        return FindInChildren<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        if (includeInactive || ActiveInHierarchy()) CollectInChildren<T>(includeInactive, out);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // The first element named `n` in this subtree (itself included), depth-first; active ones only
    // unless `includeInactive`.
    Element* FindChild(const std::string& n, bool includeInactive = false);

    // --- transform
    // True for elements under a canvas: their position is the pivot in screen pixels.
    bool IsUi() const;
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);
    Quat WorldRotation() const;
    void SetWorldRotation(Quat q);
    // Rotates by Euler angles (degrees, z then x then y) in the element's own axes.
    void RotateSelf(Vec3 eulerDegrees);
    // Turns by a rotation already made (a spin step kept from frame to frame).
    void RotateSelf(const Quat& q);
    // Moves by `delta` turned by the element's rotation (not scaled).
    void TranslateSelf(Vec3 delta);
    // Turns the element so that its forward (z) axis points at `target`, with world up as up.
    void LookAt(Vec3 target);

    // The element's rectangle in layout units of its canvas (bottom-left origin), ignoring scale.
    Rect WorldRect() const;
    // A user-interface element's rectangle inside its parent's rectangle: its layout, moved by its local
    // position (x, y) in layout units. Layouts leave that position at zero; decorative motion (a bob
    // along the element's own axes) moves it, and the element's children follow.
    Rect PlacedIn(const Rect& parent) const;

  private:
    friend class Scene;
    friend class Engine;
    void AttachComponent(std::unique_ptr<Component> c);
    void SetSceneRecursive(Scene* s);
    void MarkDestroyedRecursive();
    template <class T>
    T* FindInChildren(bool includeInactive) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : _children) {
            if (!includeInactive && !ch->_activeSelf) continue;
            if (auto* t = ch->FindInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void CollectInChildren(bool includeInactive, std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : _children) {
            if (!includeInactive && !ch->_activeSelf) continue;
            ch->CollectInChildren<T>(includeInactive, out);
        }
    }

    bool RefreshActiveInHierarchy() const;

    ElementId _id;
    Element* _parent = nullptr;
    Scene* _scene = nullptr;
    bool _activeSelf = true;
    bool _destroyed = false;
    mutable uint64_t _activeEpoch = 0;
    mutable bool _activeInHierarchy = false;
    std::vector<std::unique_ptr<Element>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

inline Scene* Component::GetScene() const {
    return _element ? _element->GetScene() : nullptr;
}

inline bool Component::IsActiveAndEnabled() const {
    return enabled && _element && _element->ActiveInHierarchy();
}

}  // namespace engine
