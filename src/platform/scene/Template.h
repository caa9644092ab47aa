#pragma once

#include <functional>
#include <string>

namespace kr {

class SceneObject;

// A named recipe for an object tree: authored content keeps Templates, and Scene::instantiate runs
// them. The builder receives a fresh root object and adds children, components and their values;
// no hook runs until the builder has finished.
struct Template {
    std::string name;
    std::function<void(SceneObject& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

} // namespace kr
