#include "app/PauseOverlay.h"

#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiBatcher.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kr {
namespace {

constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.62f};
constexpr Color kPanel = Color::fromHex(0x1E2433);
constexpr Color kResume = Color::fromHex(0x2FA84F);
constexpr Color kQuit = Color::fromHex(0xC4453C);
constexpr float kPressedShade = 0.75f; // a held button darkens, so the finger sees it took the press
constexpr float kTexelsPerUnit = 0.5f; // sharp edges up to a 1080-wide screen, small textures

// A white rounded rectangle for a rect of that size (canvas units): drawn at the rect's own aspect,
// so its corners stay round when stretched over it. The edge is smoothed over one texel. Painted
// when the pause is first shown.
Image paintRoundedRect(int width, int height, float r) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Distance outside the rectangle shrunk by the radius, less the radius.
            const float dx =
                std::max(std::abs(static_cast<float>(x) + 0.5f - width * 0.5f) - (width * 0.5f - r), 0.0f);
            const float dy =
                std::max(std::abs(static_cast<float>(y) + 0.5f - height * 0.5f) - (height * 0.5f - r), 0.0f);
            const float outside = std::sqrt(dx * dx + dy * dy) - r;
            image.setPixel(x, y, Color::white().withAlpha(std::clamp(0.5f - outside, 0.0f, 1.0f)));
        }
    }
    return image;
}

TexturePtr roundedRect(Vec2 size, float radius) {
    const int width = std::max(static_cast<int>(size.x * kTexelsPerUnit), 4);
    const int height = std::max(static_cast<int>(size.y * kTexelsPerUnit), 4);
    const float r = radius * kTexelsPerUnit;
    auto texture = std::make_shared<Texture>(
        LazyImage::make(width, height, [width, height, r] { return paintRoundedRect(width, height, r); }),
        TextureFilter::Linear, TextureWrap::Clamp);
    texture->setMipmaps(false);
    return texture;
}

UiRect& stretched(UiRect& parent, const char* name) {
    UiRect& rect = parent.addChild(name);
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    return rect;
}

UiRect& button(UiRect& panel, const char* name, const char* text, Color color, float y) {
    UiRect& rect = panel.addChild(name);
    rect.sizeDelta = {620.0f, 190.0f};
    rect.anchoredPosition = {0.0f, y};
    UiImage& image = rect.image();
    image.color = color;
    image.texture = roundedRect(rect.sizeDelta, 44.0f);
    TextLabel& label = rect.label();
    label.text = text;
    label.fontSize = 84.0f;
    UiButton& pressable = rect.button();
    const Color pressed{color.r * kPressedShade, color.g * kPressedShade, color.b * kPressedShade, color.a};
    pressable.onPointerDown.add([&image, pressed] { image.color = pressed; });
    pressable.onPointerUp.add([&image, color] { image.color = color; });
    pressable.onPointerExit.add([&image, color] { image.color = color; });
    return rect;
}

} // namespace

PauseOverlay::PauseOverlay(Engine& engine)
    : engine_(engine), input_(Input::of(engine)), renderer_(engine.ensureService<Renderer>()) {
    build();
    router_ = input_.addPointerRouter(kLayer, [this](InputState& state) { route(state); });
    overlay_ = renderer_.addOverlay(kLayer, [this](RenderFrame& frame) { draw(frame); });
}

PauseOverlay::~PauseOverlay() {
    input_.removePointerRouter(router_);
    renderer_.removeOverlay(overlay_);
}

void PauseOverlay::build() {
    UiRect& screen = stretched(canvas_.root(), kScreenName);
    screen.active = false;
    screen_ = &screen;
    stretched(screen, "Dim").image().color = kDim; // takes every press the panel does not

    UiRect& panel = screen.addChild("Panel");
    panel.sizeDelta = {820.0f, 860.0f};
    panel.image().color = kPanel;
    panel.image().texture = roundedRect(panel.sizeDelta, 64.0f);

    UiRect& title = panel.addChild("Title");
    title.sizeDelta = {700.0f, 170.0f};
    title.anchoredPosition = {0.0f, 270.0f};
    title.label().text = "Paused";
    title.label().fontSize = 124.0f;

    button(panel, "ResumeButton", "Resume", kResume, 10.0f).button().onClick.add([this] { close(); });
    button(panel, "QuitButton", "Quit", kQuit, -240.0f).button().onClick.add([this] { engine_.quit(); });
}

void PauseOverlay::open() {
    screen_->active = true;
}

void PauseOverlay::close() {
    screen_->active = false;
}

void PauseOverlay::fitTo(int width, int height) {
    canvas_.setWindowSize(width, height);
    // The whole reference screen fits the window: a tall phone scales by its width, a wide window
    // by its height, so the panel is never cut.
    const bool wider = static_cast<float>(width) * UiCanvas::kReferenceResolution.y >
                       static_cast<float>(height) * UiCanvas::kReferenceResolution.x;
    canvas_.setMatchWidthOrHeight(wider ? 1.0f : 0.0f);
}

void PauseOverlay::route(InputState& state) {
    if (!isOpen()) {
        return;
    }
    fitTo(state.screenWidth, state.screenHeight);
    canvas_.routePointer(state);
    state.pointer.consumedByUi = true;
    state.typedText.clear();
}

void PauseOverlay::draw(RenderFrame& frame) {
    if (!isOpen()) {
        return;
    }
    fitTo(frame.width, frame.height);
    UiBatcher::append(canvas_, frame);
}

} // namespace kr
