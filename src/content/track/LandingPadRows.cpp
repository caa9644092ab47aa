/*
 * Builds templates for landing pads, either in fixed rows from the track's definitions or as one
 * generic pad that is filled in later. Both go through the same helpers for collider, look, label
 * and landing effects. The meshes are prepared when a template is made, and its function creates
 * the objects each time it runs. A row pad gets its data at once, while the generic pad takes its
 * look from the showData callback.
 */
#include "content/track/LandingPadRows.h"

#include "content/models/FinishModels.h"
#include "content/models/ModelParts.h"
#include "content/track/ContentShapes.h"
#include "landing/HighlightAnimator.h"
#include "landing/LandingPad.h"
#include "landing/OnLandingPad.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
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

// How long the pad stays lit after the landing.
constexpr float kHighlightSeconds = 1.6f;

// Sets up the parts both kinds of pad share. Collider and look are raised by half the thickness so
// that the pad's underside lies at the node. Returns the visible slab, which the generated pad
// needs for recolouring.
SceneObject& makePad(SceneObject& pad, const Vec3& size, const content_shapes::Look& look) {
    pad.setTag("LandingPad");
    pad.setLayer(PhysicsLayers::LandingPad);
    pad.addComponent<BoxCollider>(size, Vec3(0.0f, size.y * 0.5f, 0.0f));
    SceneObject& surface = content_shapes::addVisual(pad, "PadLook", look, Vec3(0.0f, size.y * 0.5f, 0.0f));
    finish_models::buildPadRim(pad, size.x, size.z, size.y);
    return surface;
}

// The multiplier painted large across the pad: from the glide the player looks down on the pads,
// where a label standing up would hide the pads behind it.
TextLabel3D& addLabel(SceneObject& pad) {
    SceneObject& label = pad.scene().createObject("PadLabel", &pad.node());
    // Lying on the pad with its top toward the far end of the lane: upright for a kart coming in.
    label.node().setLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
    TextLabel3D& words = label.addComponent<TextLabel3D>();
    words.faceCamera = false;
    return words;
}

// Sizes and colours the label for a pad of world size `size` (x across, z along the lane).
void styleLabel(TextLabel3D& label, const LandingPadData& data, const Vec3& size) {
    label.text = landingPadLabel(data);
    // A positive text size in the data wins. Otherwise the line height is limited by both sides of
    // the pad: 10 across and 6 along gives min(4.2, 3) = 3.
    label.lineHeight = data.textSize > 0.0f ? data.textSize : std::min(size.z * 0.7f, size.x * 0.3f);
    label.color = finish_models::landingPadTextColor(data.mat);
    // Raised 0.06 above the pad's top so the text does not flicker against the surface.
    label.node().setLocalPosition(Vec3(0.0f, size.y + 0.06f, 0.0f));
}

// The landing show of a pad of world size `size`: the highlight with its animator, confetti and
// the coin burst.
void addShow(SceneObject& pad, LandingPad& component, const Vec3& size) {
    // Everything here is a child of the pad, and the component receives Refs to it. The component
    // must therefore already exist when this is called.
    Scene& scene = pad.scene();
    SceneObject& highlight = scene.createObject("Highlight", &pad.node());
    finish_models::buildPadHighlight(highlight, size.x, size.z, size.y);
    HighlightAnimator& animator = highlight.addComponent<HighlightAnimator>();
    animator.stateSeconds = kHighlightSeconds;
    // The animator owns its behaviours, so each pad gets an instance of its own.
    animator.behaviours.push_back(std::make_unique<OnLandingPad>());
    component.m_ActivationPlane = Ref<SceneObject>(&highlight);
    component.m_AcivateAnimator = Ref<HighlightAnimator>(&animator);

    SceneObject& confetti = scene.createObject("Confetti", &pad.node());
    confetti.node().setLocalPosition(Vec3(0.0f, size.y + 0.3f, 0.0f));
    component.m_ConfettisParticles = Ref<ParticleEffect>(
        &confetti.addComponent<ParticleEffect>(finish_models::padConfettiSettings(size.x)));
    SceneObject& coins = scene.createObject("CoinBurst", &pad.node());
    coins.node().setLocalPosition(Vec3(0.0f, size.y + 0.3f, 0.0f));
    component.m_CoinsParticles =
        Ref<ParticleEffect>(&coins.addComponent<ParticleEffect>(finish_models::padCoinBurstSettings()));
}

} // namespace

// Text given in the data takes precedence; without it a multiplier of 5 reads "x5". The buffer has
// room for any 32-bit value.
std::string landingPadLabel(const LandingPadData& data) {
    if (!data.text.empty()) {
        return data.text;
    }
    char text[32];
    std::snprintf(text, sizeof text, "x%d", data.multiplier);
    return text;
}

// Makes one template per row, with the pads one behind the other along z and the row centred on
// the lane. Every name in a row must exist among the pads. A row without names gives a template
// that places nothing.
std::vector<Template> makeLandingPadRows(const LandingPadsDef& pads, float laneLength) {
    std::vector<Template> rows;
    for (const auto& [rowName, padNames] : pads.rows) {
        struct Entry {
            std::shared_ptr<const LandingPadData> data;
            content_shapes::Look look;
        };
        // The template's function outlives this loop, so it holds the entries through a shared
        // pointer; copies of the function then share one list and its meshes.
        auto entries = std::make_shared<std::vector<Entry>>();
        float total = 0.0f;
        for (const std::string& padName : padNames) {
            const std::shared_ptr<LandingPadData>& data = pads.pads.at(padName);
            entries->push_back(
                {data, content_shapes::boxLook(Vec3(data->xSize, kPadThickness, data->zSize), data->mat)});
            total += data->zSize;
        }
        // Gaps lie only between pads, so there is one fewer than there are pads.
        total += pads.rowMargin * static_cast<float>(padNames.size() - 1);
        // Equal space remains at both ends: on a lane of 100, pads of 10 and 20 with a margin of 2
        // take up 32 and start at 34. A row longer than the lane starts below zero and overhangs
        // both ends equally.
        const float start = (laneLength - total) * 0.5f;
        const float margin = pads.rowMargin;
        rows.push_back(Template{
            "PadRow " + rowName, [entries, start, margin](SceneObject& root) {
                float z = start;
                for (size_t i = 0; i < entries->size(); ++i) {
                    const Entry& entry = (*entries)[i];
                    SceneObject& pad = root.scene().createObject("Pad " + entry.data->text, &root.node());
                    // z marks the pad's near edge while the node sits at its centre. In the same
                    // example the centres are 39 and 56.
                    pad.node().setLocalPosition(Vec3(0.0f, 0.0f, z + entry.data->zSize * 0.5f));
                    // Read from the shared data again each time the template runs, whereas the
                    // mesh was sized when the template was made. The data must not change in
                    // between, or collider and look would differ.
                    const Vec3 size(entry.data->xSize, kPadThickness, entry.data->zSize);
                    makePad(pad, size, entry.look);
                    styleLabel(addLabel(pad), *entry.data, size);
                    LandingPad& component = pad.addComponent<LandingPad>();
                    component.m_ControlLandingPadData = entry.data;
                    component.color = entry.data->mat;
                    addShow(pad, component, size);
                    z += entry.data->zSize + margin;
                }
            }});
    }
    return rows;
}

// Makes a square pad of base size on the root object itself. Its data is unknown at this point, so
// it stays white and unlabelled until showData is called.
Template makeGeneratedPadTemplate() {
    const Vec3 base(c_PLANE_BASE_SIZE, kPadThickness, c_PLANE_BASE_SIZE);
    const content_shapes::Look look = content_shapes::boxLook(base, Color::white());
    return Template{"GeneratedPad", [look, base](SceneObject& root) {
                        SceneObject& surface = makePad(root, base, look);
                        Ref<TextLabel3D> words(&addLabel(root));
                        LandingPad& pad = root.addComponent<LandingPad>();
                        addShow(root, pad, base);
                        Ref<MeshRenderer> renderer(surface.getComponent<MeshRenderer>());
                        // Captures Refs instead of pointers, as the slab or the label may be gone
                        // by the time it runs. The pad arrives as an argument and needs no
                        // capture.
                        pad.showData = [renderer, words](LandingPad& self, const LandingPadData& data) {
                            if (MeshRenderer* r = renderer.get()) {
                                // Gives this pad's renderer another material; recolouring the
                                // shared white one would change every generated pad.
                                r->setMaterial(model_parts::solid(data.mat));
                            }
                            // The pad is stretched to its size; its label and effects keep their own
                            // shape, sized for the pad's world size.
                            const Vec3 scale = self.node().localScale();
                            // The lower limit avoids dividing by zero: a scale of 4 gives 0.25,
                            // and a scale of 0 gives 1000 instead of infinity.
                            const Vec3 inverse(1.0f / std::max(scale.x, 1e-3f),
                                               1.0f / std::max(scale.y, 1e-3f),
                                               1.0f / std::max(scale.z, 1e-3f));
                            if (TextLabel3D* text = words.get()) {
                                styleLabel(*text, data, Vec3(data.xSize, kPadThickness, data.zSize));
                                text->node().setLocalScale(inverse);
                            }
                            for (ParticleEffect* effect :
                                 {self.m_ConfettisParticles.get(), self.m_CoinsParticles.get()}) {
                                if (effect != nullptr) {
                                    effect->node().setLocalScale(inverse);
                                }
                            }
                        };
                    }};
}

} // namespace kr
