#pragma once

#include <functional>
#include <map>
#include <string>

namespace kr {

class Scene;

// Scenes by name. A scene is a builder that fills an empty Scene; loading runs it.
class SceneRegistry {
public:
    using Builder = std::function<void(Scene&)>;

    void add(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }
    bool contains(const std::string& name) const { return builders_.count(name) != 0; }
    const Builder* find(const std::string& name) const {
        const auto it = builders_.find(name);
        return it != builders_.end() ? &it->second : nullptr;
    }

private:
    std::map<std::string, Builder> builders_;
};

} // namespace kr
