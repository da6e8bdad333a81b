// The single registered instance of a behaviour that others reach without a reference (the game
// manager and the screens): `class X : public engine::Behaviour, public SingleInstance<X>`, and
// RegisterInstance() at set-up. The slot lives in the game's statics and survives scene loads; it is
// given up when the object itself goes, so nothing can reach a freed instance.
#pragma once

#include "game/core/GameStatics.h"

namespace game {

template <class T>
class SingleInstance {
  public:
    // The registered instance, or nullptr.
    static T* Instance() { return GameStatics::Instance<T>(); }

  protected:
    SingleInstance() = default;
    ~SingleInstance() {
        if (_registered && static_cast<void*>(GameStatics::Instance<T>()) == _registered)
            GameStatics::SetInstance<T>(nullptr);
    }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Registers this object as the single T, in place of any earlier one.
    void RegisterInstance() {
        T* self = static_cast<T*>(this);
        GameStatics::SetInstance(self);
        _registered = self;
    }

  private:
    // This object as the T it registered, kept so that the destructor compares without a cast from a
    // base to an object that is already gone.
    void* _registered = nullptr;
};

}  // namespace game
