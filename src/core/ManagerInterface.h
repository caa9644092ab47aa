#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLookup.h"

#include <mutex>

namespace kr {

// Base of an interface through which a lower layer reaches a manager of a higher one without naming
// its class (the kart body reports to the roster, the level asks the track population for its
// parents). I::Instance() finds the component of the loaded scene that implements I, the way
// SingletonMB::Instance() finds a manager: remembered through a weak reference, so a manager gone
// with its scene reads as missing and the next call searches the new scene. A miss is remembered
// too, until the scene's membership changes: most call sites ask every frame.
//
//   class ICartRoster : public ManagerInterface<ICartRoster> { ... };
//   class CartManager : public SingletonMB<CartManager>, public ICartRoster {
//       using SingletonMB<CartManager>::Instance; // both bases have one; the typed one wins
//   };
template <typename I> class ManagerInterface {
public:
    static I* Instance() {
        std::lock_guard<std::mutex> guard(lock());
        return find();
    }

    // The same, for a caller that keeps it: the reference empties when the manager goes.
    static Ref<I> InstanceRef() {
        std::lock_guard<std::mutex> guard(lock());
        find();
        return _lookup.ref();
    }

protected:
    ManagerInterface() = default;
    ~ManagerInterface() = default;

private:
    static I* find() {
        return _lookup.find([]() -> Ref<I> {
            Engine* engine = Engine::current();
            if (engine == nullptr) {
                return {};
            }
            I* found = engine->scene().template findObjectOfType<I>();
            // Only components are found in a scene, so the cast back to one cannot fail.
            const Component* owner = dynamic_cast<const Component*>(found);
            return owner != nullptr ? Ref<I>(found, owner->lifeToken()) : Ref<I>();
        });
    }

    static std::mutex& lock() {
        static std::mutex perType;
        return perType;
    }

    inline static SceneLookup<I> _lookup;
};

} // namespace kr
