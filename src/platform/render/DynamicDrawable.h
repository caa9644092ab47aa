#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"

#include <vector>

namespace kr {

// One corner of camera-dependent geometry (billboards, particles, trails, world text), already in
// world space. Triangle lists only, so consecutive draws with the same texture merge into one.
struct DynamicVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

// Where the camera is and which way its axes point, for geometry that turns towards it.
struct ViewBasis {
    Vec3 position;
    Vec3 right;
    Vec3 up;
    Vec3 forward;
};

// Base of the components whose triangles are rebuilt every frame for the camera. They are always
// drawn blended, after the opaque pass, sorted back to front with the transparent meshes.
class DynamicDrawable : public Component {
public:
    // Appends world-space triangles (three vertices each).
    virtual void appendVertices(const ViewBasis& view, std::vector<DynamicVertex>& out) = 0;
    // Null draws untextured.
    virtual TexturePtr drawTexture() const = 0;
    virtual bool additive() const { return false; }
    // The point whose distance orders this drawable among the transparent ones.
    virtual Vec3 sortPoint() const;

protected:
    // A quad centred on `center` spanning +-halfRight and +-halfUp, uvs (0,0) bottom-left to (1,1).
    static void appendQuad(std::vector<DynamicVertex>& out, const Vec3& center, const Vec3& halfRight,
                           const Vec3& halfUp, Color color, Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});
};

} // namespace kr
