#pragma once

#include "platform/math/Color.h"
#include "platform/math/Mat4.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"

#include <optional>
#include <utility>

namespace kr {

enum class CameraClearMode {
    Sky,        // the scene's sky material; the background colour when the scene has none
    SolidColor, // the background colour
};

// A perspective camera on its object's node. It looks along the node's forward (+Z) with the
// node's up, like every other node in the world. Screen points are pixels with the origin at the
// bottom-left; the pixel size comes from a size set on the camera, else from the Renderer's output
// (the window's drawable), else 540 x 960.
class Camera : public Component {
public:
    struct Ray {
        Vec3 origin;
        Vec3 direction; // unit length
        Vec3 pointAt(float distance) const { return origin + direction * distance; }
    };

    static constexpr const char* kMainCameraTag = "MainCamera";

    // The first live camera tagged "MainCamera", else the first live camera, else null.
    static Camera* main();

    float fieldOfView() const { return fieldOfView_; }
    // Vertical, in degrees; clamped to (0, 179].
    void setFieldOfView(float degrees);
    float nearClip() const { return nearClip_; }
    float farClip() const { return farClip_; }
    // Keeps 0 < near < far.
    void setClipPlanes(float nearPlane, float farPlane);

    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color) { backgroundColor_ = color; }
    CameraClearMode clearMode() const { return clearMode_; }
    void setClearMode(CameraClearMode mode) { clearMode_ = mode; }

    // A fixed size in pixels (headless runs, render-to-image); clearPixelSize() follows the output again.
    void setPixelSize(int width, int height);
    void clearPixelSize() { pixelSize_.reset(); }
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    // x, y in pixels; z is the depth in world units along the camera's forward (negative behind it).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // x, y in [0, 1] across the screen; z as above.
    Vec3 worldToViewportPoint(const Vec3& world) const;
    // The inverse of worldToScreenPoint: z is the depth in front of the camera.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    // From the near plane through the screen point.
    Ray screenPointToRay(Vec2 screen) const;

private:
    float fieldOfView_ = 60.0f;
    float nearClip_ = 0.3f;
    float farClip_ = 1000.0f;
    Color backgroundColor_ = Color::fromHex(0x314D79);
    CameraClearMode clearMode_ = CameraClearMode::Sky;
    std::optional<std::pair<int, int>> pixelSize_;
};

} // namespace kr
