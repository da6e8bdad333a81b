// A scene owns a tree of elements and the lists of behaviours and updating components that live in it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Element.h"

namespace engine {

class Scene {
  public:
    explicit Scene(std::string name);
    ~Scene();

    const std::string& Name() const { return _name; }
    // The invisible root; the scene's top-level elements are its children.
    Element* Root() const { return _root.get(); }
    Element* CreateElement(std::string name) { return _root->CreateChild(std::move(name)); }
    // The first active element with this name, depth-first.
    Element* Find(const std::string& name) const;
    bool IsLive() const { return _live; }

    // Runs set-up on every behaviour, then start on every behaviour (called by the engine at load).
    void GoLive();
    // Runs the pending starts, then the frame tick of every live behaviour present when the walk began.
    void TickBehaviours();
    void PhysicsStepBehaviours();
    void UpdateComponents(float dt);
    // Frees every element marked destroyed; returns how many were freed.
    int FreeDestroyed();

    // Internal: a component was attached to an element of this scene.
    void OnComponentAttached(Component* c);
    // Internal: a subtree was attached under an element of this scene.
    void OnSubtreeAttached(Element* e);
    void QueueFree(Element* e) { _toFree.push_back(e); }
    // A component of this scene started moving on its own; it stays listed until it stops or goes away.
    void NoteMoving(Component* c);
    // True while a listed component is moving, enabled and in the active hierarchy. Drops those that
    // stopped, so the list holds only what plays now: no walk of the tree.
    bool AnyMoving() const;
    size_t BehaviourCount() const { return _behaviours.size(); }

  private:
    void Register(Component* c);
    void RegisterSubtree(Element* e, std::vector<Behaviour*>& newBehaviours);
    void Unregister(Element* e);

    std::string _name;
    std::unique_ptr<Element> _root;
    bool _live = false;
    std::vector<Behaviour*> _behaviours;
    std::vector<Behaviour*> _pendingStart;
    std::vector<Behaviour*> _physics;  // the behaviours with a physics step
    std::vector<Component*> _updating;
    mutable std::vector<Component*> _moving;
    std::vector<Element*> _toFree;
    bool _listsDirty = false;
};

}  // namespace engine
