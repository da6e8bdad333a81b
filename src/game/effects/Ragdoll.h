// Switches a jointed character between animation (kinematic bodies) and free physics.
#pragma once

#include <vector>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Components.h"

namespace game {

class Ragdoll : public engine::Behaviour {
  public:
    // Found at set-up on the element and its active descendants.
    std::vector<engine::RigidBody*> Rigidbodies;
    std::vector<engine::CharacterJoint*> CharacterJoints;
    engine::Animator* RagdollAnimator = nullptr;

    // Finds the bodies, joints and animator, then starts animated.
    void Setup() override;

    // Bodies follow the animation; the animator runs.
    void DeactivateRagdoll();
    // Bodies fall freely, joints project to stay together, the animator stops.
    void ActivateRagdoll();
};

}  // namespace game
