// Ragdoll switch: kinematic flags, joint projection and the animator, in one place.
#include "game/effects/Ragdoll.h"

namespace game {

void Ragdoll::Setup() {
    Rigidbodies = GetElement()->GetComponentsInChildren<engine::RigidBody>();
    CharacterJoints = GetElement()->GetComponentsInChildren<engine::CharacterJoint>();
    RagdollAnimator = GetElement()->GetComponentInChildren<engine::Animator>();
    // The lists must be filled before this call, because the switch walks them. The bodies found
    // here stay kinematic until ActivateRagdoll frees them.
    DeactivateRagdoll();
}

void Ragdoll::DeactivateRagdoll() {
    for (auto* body : Rigidbodies) body->isKinematic = true;
    if (RagdollAnimator) RagdollAnimator->enabled = true;
}

// Undoes both switches of DeactivateRagdoll, but the projection set here on the joints stays on
// afterwards, since DeactivateRagdoll does not touch them.
void Ragdoll::ActivateRagdoll() {
    for (auto* body : Rigidbodies) body->isKinematic = false;
    for (auto* joint : CharacterJoints) {
        joint->enableProjection = true;
        joint->projectionDistance = 0.01f;
    }
    if (RagdollAnimator) RagdollAnimator->enabled = false;
}

}  // namespace game
