#pragma once

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLookup.h"

#include <mutex>
#include <string>

namespace kr {

// Base of the scene managers (GameState, CartManager, ...): T::Instance() finds the one manager of
// type T in the loaded scene. T names itself for the duplicate warning:
//
//   class CartManager : public SingletonMB<CartManager> {
//   public:
//       static constexpr const char* kTypeName = "CartManager";
//   };
//
// The accessor never creates a manager; it has to be placed in the scene. Callers must not keep the
// result across scene loads: the cache is a weak reference, so a manager destroyed with its scene
// reads as missing and the next call searches the new scene. A miss holds until the scene's
// membership changes.
template <typename T> class SingletonMB : public Component {
public:
    static T* Instance() {
        std::lock_guard<std::mutex> guard(lock());
        return _lookup.find([]() -> Ref<T> {
            Engine* engine = Engine::current();
            if (engine == nullptr) {
                return {};
            }
            const Scene& scene = engine->scene();
            T* found = scene.template findObjectOfType<T>();
            // Counted only on a fresh find so that a scene with two copies warns once, not every frame.
            if (found != nullptr && scene.template findObjectsOfType<T>().size() >= 2) {
                Log::warning(std::string("There is more than one manager of this type in this scene : ") +
                             T::kTypeName);
            }
            return Ref<T>(found);
        });
    }

    static bool IsQuitting() { return _isQuitting; }

    void onDestroyed() override { OnDestroySpecific(); }
    void onQuit() override { _isQuitting = true; }

protected:
    virtual void OnDestroySpecific() {}

private:
    static std::mutex& lock() {
        static std::mutex perType;
        return perType;
    }

    inline static SceneLookup<T> _lookup;
    inline static bool _isQuitting = false;
};

} // namespace kr
