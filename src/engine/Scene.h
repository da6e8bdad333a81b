// A scene owns a tree of elements, the lists of behaviours and updating components that live in it, and
// the delayed actions and value animations started in it: when the scene goes, they go with it, unrun.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Element.h"
#include "engine/Tween.h"

namespace engine {

class Accessible;

// Marks `e` destroyed in the scene it is attached to; does nothing for null or an element in no scene.
void Destroy(Element* e);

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
    // Advances the components that move now (animators playing, particles in flight).
    void UpdateComponents(float dt);
    // Frees every element marked destroyed; returns how many were freed.
    int FreeDestroyed();

    // Internal: a component was attached to an element of this scene.
    void OnComponentAttached(Component* c);
    // Internal: a subtree was attached under an element of this scene.
    void OnSubtreeAttached(Element* e);

    // Marks an element of this scene and its subtree destroyed; they are freed at the end of the frame.
    void Destroy(Element* e);

    // --- delayed actions and value animations, run by the engine with game time
    // Calls `action` once after `seconds` of game time; dropped unrun if `owner` (when given) is
    // destroyed first.
    int Delay(Behaviour* owner, float seconds, std::function<void()> action);
    // Cancels every delayed action started for `owner`.
    void CancelDelays(const Behaviour* owner);
    size_t PendingDelayCount() const { return _delays.size(); }
    // Runs the delayed actions present when the walk began that came due by GameTime().
    void RunDelays();
    TweenManager& Tweens() { return _tweens; }
    const TweenManager& Tweens() const { return _tweens; }
    // The game time that delays are counted in; the engine sets it as each frame begins.
    double GameTime() const { return _gameTime; }
    void SetGameTime(double t) { _gameTime = t; }
    // A component of this scene started moving on its own; it stays listed until it stops or goes away.
    void NoteMoving(Component* c);
    // True while a listed component is moving, enabled and in the active hierarchy. Drops those that
    // stopped, so the list holds only what plays now: no walk of the tree.
    bool AnyMoving() const;
    // The accessible components of the scene's elements, in the order they joined it (kept as they come
    // and go, so that reading the accessible layer walks no tree).
    const std::vector<Accessible*>& Accessibles() const { return _accessibles; }

  private:
    void Register(Component* c);
    void RegisterSubtree(Element* e, std::vector<Behaviour*>& newBehaviours);
    void Unregister(Element* e);
    static bool StillMoving(Component* c);

    struct DelayedAction {
        int id;
        const Behaviour* owner;
        ElementId ownerElement;
        double due;
        std::function<void()> action;
        bool cancelled;
    };

    std::string _name;
    // Declared before the tree, so that they are freed after it.
    TweenManager _tweens;
    std::vector<DelayedAction> _delays;
    int _nextDelayId = 0;
    double _gameTime = 0;
    std::unique_ptr<Element> _root;
    bool _live = false;
    std::vector<Behaviour*> _behaviours;
    struct Ticking {
        Behaviour* behaviour;
        Element* element;  // the behaviour's own, which it keeps for life
    };
    std::vector<Ticking> _ticking;  // the behaviours still to tick: those with an empty tick leave it
    std::vector<Behaviour*> _pendingStart;
    std::vector<Behaviour*> _physics;  // the behaviours with a physics step
    // The components that move on their own now (clips playing, particles in flight), in the order they
    // started; animators and particles are advanced from this list, so idle ones cost no frame.
    mutable std::vector<Component*> _moving;
    std::vector<Element*> _toFree;
    std::vector<Accessible*> _accessibles;
    bool _listsDirty = false;
};

}  // namespace engine
