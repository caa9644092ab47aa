#pragma once

#include <functional>
#include <string>

namespace kr {

class SceneObject;
class UiRect;

// A recipe for a piece of UI that is made during play (a popup, a flying coin): `build` adds its
// rects under `parent`, puts its behaviours on `owner` (a fresh scene object that the piece's
// behaviours may destroy), and returns the piece's root rect.
struct UiTemplate {
    std::string name;
    std::function<UiRect&(UiRect& parent, SceneObject& owner)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

} // namespace kr
