#include "content/track/LandingPadRows.h"

#include "content/track/ContentShapes.h"
#include "landing/LandingPad.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <memory>

namespace kr {
namespace {

constexpr float kPadThickness = 0.4f; // world units; the pads stand just proud of the lane

void makePad(SceneObject& pad, const Vec3& size, const content_shapes::Look& look) {
    pad.setTag("LandingPad");
    pad.setLayer(PhysicsLayers::LandingPad);
    pad.addComponent<BoxCollider>(size, Vec3(0.0f, size.y * 0.5f, 0.0f));
    content_shapes::addVisual(pad, "PadLook", look, Vec3(0.0f, size.y * 0.5f, 0.0f));
}

} // namespace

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
                        makePad(root, Vec3(c_PLANE_BASE_SIZE, kPadThickness, c_PLANE_BASE_SIZE), look);
                        root.addComponent<LandingPad>();
                    }};
}

} // namespace kr
