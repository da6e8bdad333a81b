// Behaviours are components with a lifecycle: set-up, start, frame tick, physics step, destroy.
#pragma once

#include <functional>

#include "engine/Element.h"

namespace engine {

class Behaviour : public Component {
  public:
    // Called once when the behaviour's scene loads (or at once when it is created at run time).
    virtual void Setup() {}
    // Called once after every behaviour of the scene had its set-up, before the first tick.
    virtual void Start() {}
    // Called once per frame while active and enabled. A behaviour that keeps this empty one is told apart
    // by its first call and not called again.
    virtual void Tick() { _ticks = false; }
    // Called on every fixed physics step while active and enabled, for behaviours that want it.
    virtual void PhysicsStep() {}
    // Behaviours with a physics step say so here; the scene steps only those.
    virtual bool WantsPhysicsStep() const { return false; }
    // Called when the element is freed, at the end of the frame it was destroyed in.
    virtual void OnDestroyed() {}

    // Waits `seconds` of game time, then calls `action` once; dropped if this behaviour is destroyed or
    // its scene goes first. Outside a scene nothing is scheduled and 0 is returned.
    int Invoke(float seconds, std::function<void()> action);
    // Cancels every delayed action started on this behaviour.
    void CancelInvokes();

  private:
    friend class Scene;
    bool _setUp = false;
    bool _started = false;
    bool _ticks = true;
};

}  // namespace engine
