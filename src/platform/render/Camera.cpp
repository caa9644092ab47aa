/*
 * Picks the main camera and converts points between world, viewport and pixel space. The
 * conversions share the node's pose, the vertical field of view and the pixel size, and they do
 * the projection by hand instead of going through the matrices. Pixel size is looked up on each
 * call, so without a fixed size the results follow the renderer's output.
 */
#include "platform/render/Camera.h"

#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;

} // namespace

Camera* Camera::main() {
    Engine* engine = Engine::current();
    if (engine == nullptr) {
        return nullptr;
    }
    // A tagged camera returns at once wherever it comes in the list; this remembers the first live
    // one in case no tag matches.
    Camera* first = nullptr;
    for (Camera* camera : engine->scene().findObjectsOfType<Camera>()) {
        if (!camera->isLive()) {
            continue;
        }
        if (camera->object().compareTag(kMainCameraTag)) {
            return camera;
        }
        if (first == nullptr) {
            first = camera;
        }
    }
    return first;
}

void Camera::setFieldOfView(float degrees) {
    if (std::isfinite(degrees)) {
        fieldOfView_ = std::clamp(degrees, 0.01f, 179.0f);
    }
}

void Camera::setClipPlanes(float nearPlane, float farPlane) {
    if (!std::isfinite(nearPlane) || !std::isfinite(farPlane)) {
        return;
    }
    nearClip_ = std::max(nearPlane, 1e-4f);
    // Must follow the near plane, since the lower limit is built from the stored value: near 0.3
    // with far 0.1 gives a far plane of 0.3003.
    farClip_ = std::max(farPlane, nearClip_ * 1.001f);
}

void Camera::setPixelSize(int width, int height) {
    // At least one pixel each way, so the aspect ratio and the divisions in screenToWorldPoint
    // never meet a zero from here.
    pixelSize_ = std::make_pair(std::max(width, 1), std::max(height, 1));
}

int Camera::pixelWidth() const {
    if (pixelSize_) {
        return pixelSize_->first;
    }
    if (Engine* engine = Engine::current()) {
        if (const Renderer* renderer = engine->service<Renderer>()) {
            return renderer->outputWidth();
        }
    }
    return kDefaultWidth;
}

int Camera::pixelHeight() const {
    if (pixelSize_) {
        return pixelSize_->second;
    }
    if (Engine* engine = Engine::current()) {
        if (const Renderer* renderer = engine->service<Renderer>()) {
            return renderer->outputHeight();
        }
    }
    return kDefaultHeight;
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(pixelHeight(), 1));
}

Mat4 Camera::viewMatrix() const {
    return Mat4::view(node().position(), node().rotation());
}

Mat4 Camera::projectionMatrix() const {
    return Mat4::perspective(fieldOfView_, aspect(), nearClip_, farClip_);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    // Straight from view space: no matrix inverse, and exact for points behind the camera too.
    const Vec3 view = node().rotation().inverse().rotate(world - node().position());
    const float tanHalf = std::tan(fieldOfView_ * mathf::kDegToRad * 0.5f);
    const float depth = view.z;
    // Keeps the divisions finite for points level with the camera. The sign survives for points
    // behind it, and the returned z is the untouched depth.
    const float safeDepth = std::fabs(depth) > 1e-7f ? depth : 1e-7f;
    const float ndcX = view.x / (safeDepth * tanHalf * aspect());
    const float ndcY = view.y / (safeDepth * tanHalf);
    // Maps -1..1 to 0..1. With a 90 degree field of view and a square output, view point (1, 0, 2)
    // has ndcX 0.5 and lands at x = 0.75.
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, depth};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 v = worldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const float tanHalf = std::tan(fieldOfView_ * mathf::kDegToRad * 0.5f);
    const float ndcX = screen.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f;
    const float ndcY = screen.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f;
    // Undoes the perspective divide by multiplying by depth, so x and y offsets grow linearly with
    // screen.z and a depth of zero gives the camera's own position.
    const Vec3 view{ndcX * tanHalf * aspect() * screen.z, ndcY * tanHalf * screen.z, screen.z};
    return node().position() + node().rotation().rotate(view);
}

Camera::Ray Camera::screenPointToRay(Vec2 screen) const {
    const Vec3 nearPoint = screenToWorldPoint({screen.x, screen.y, nearClip_});
    // One unit deeper on the same line through the camera; only the direction matters, so the far
    // plane plays no part.
    const Vec3 farPoint = screenToWorldPoint({screen.x, screen.y, nearClip_ + 1.0f});
    return {nearPoint, (farPoint - nearPoint).normalized()};
}

} // namespace kr
