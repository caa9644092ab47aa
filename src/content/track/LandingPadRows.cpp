#include "content/track/LandingPadRows.h"

#include "content/models/ModelParts.h"
#include "content/track/ContentShapes.h"
#include "landing/LandingPad.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextLabel3D.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace kr {
namespace {

constexpr float kPadThickness = 0.4f; // world units; the pads stand just proud of the lane

constexpr float kLabelHeight = 2.0f;     // world units above the pad's node
constexpr float kLabelLineHeight = 1.8f; // world units

SceneObject& makePad(SceneObject& pad, const Vec3& size, const content_shapes::Look& look) {
    pad.setTag("LandingPad");
    pad.setLayer(PhysicsLayers::LandingPad);
    pad.addComponent<BoxCollider>(size, Vec3(0.0f, size.y * 0.5f, 0.0f));
    return content_shapes::addVisual(pad, "PadLook", look, Vec3(0.0f, size.y * 0.5f, 0.0f));
}

TextLabel3D& addLabel(SceneObject& pad) {
    SceneObject& label = pad.scene().createObject("PadLabel", &pad.node());
    label.node().setLocalPosition({0.0f, kLabelHeight, 0.0f});
    TextLabel3D& words = label.addComponent<TextLabel3D>();
    words.lineHeight = kLabelLineHeight;
    words.color = Color::white();
    return words;
}

} // namespace

std::string landingPadLabel(const LandingPadData& data) {
    if (!data.text.empty()) {
        return data.text;
    }
    char text[32];
    std::snprintf(text, sizeof text, "x%d", data.multiplier);
    return text;
}

namespace {} // namespace

std::vector<Template> makeLandingPadRows(const LandingPadsDef& pads, float laneLength) {
    std::vector<Template> rows;
    for (const auto& [rowName, padNames] : pads.rows) {
        struct Entry {
            std::shared_ptr<const LandingPadData> data;
            content_shapes::Look look;
        };
        auto entries = std::make_shared<std::vector<Entry>>();
        float total = 0.0f;
        for (const std::string& padName : padNames) {
            const std::shared_ptr<LandingPadData>& data = pads.pads.at(padName);
            entries->push_back(
                {data, content_shapes::boxLook(Vec3(data->xSize, kPadThickness, data->zSize), data->mat)});
            total += data->zSize;
        }
        total += pads.rowMargin * static_cast<float>(padNames.size() - 1);
        const float start = (laneLength - total) * 0.5f;
        const float margin = pads.rowMargin;
        rows.push_back(Template{
            "PadRow " + rowName, [entries, start, margin](SceneObject& root) {
                float z = start;
                for (size_t i = 0; i < entries->size(); ++i) {
                    const Entry& entry = (*entries)[i];
                    SceneObject& pad = root.scene().createObject("Pad " + entry.data->text, &root.node());
                    pad.node().setLocalPosition(Vec3(0.0f, 0.0f, z + entry.data->zSize * 0.5f));
                    makePad(pad, Vec3(entry.data->xSize, kPadThickness, entry.data->zSize), entry.look);
                    addLabel(pad).text = landingPadLabel(*entry.data);
                    pad.addComponent<LandingPad>().m_ControlLandingPadData = entry.data;
                    z += entry.data->zSize + margin;
                }
            }});
    }
    return rows;
}

Template makeGeneratedPadTemplate() {
    const content_shapes::Look look =
        content_shapes::boxLook(Vec3(c_PLANE_BASE_SIZE, kPadThickness, c_PLANE_BASE_SIZE), Color::white());
    return Template{"GeneratedPad", [look](SceneObject& root) {
                        SceneObject& surface =
                            makePad(root, Vec3(c_PLANE_BASE_SIZE, kPadThickness, c_PLANE_BASE_SIZE), look);
                        TextLabel3D& label = addLabel(root);
                        LandingPad& pad = root.addComponent<LandingPad>();
                        Ref<MeshRenderer> renderer(surface.getComponent<MeshRenderer>());
                        Ref<TextLabel3D> words(&label);
                        pad.showData = [renderer, words](LandingPad& self, const LandingPadData& data) {
                            if (MeshRenderer* r = renderer.get()) {
                                r->setMaterial(model_parts::solid(data.mat));
                            }
                            if (TextLabel3D* text = words.get()) {
                                text->text = landingPadLabel(data);
                                // The pad is stretched to its size; its label keeps its own shape.
                                const Vec3 scale = self.node().localScale();
                                text->node().setLocalScale(Vec3(1.0f / std::max(scale.x, 1e-3f),
                                                                1.0f / std::max(scale.y, 1e-3f),
                                                                1.0f / std::max(scale.z, 1e-3f)));
                            }
                        };
                    }};
}

} // namespace kr
