#pragma once

#include "landing/HighlightAnimator.h"
#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <functional>
#include <memory>

namespace kr {

class MeshRenderer;
class ParticleEffect;
class SceneObject;
class TextLabel3D;
struct LandingPadData;

// A pad of the landing row: the multiplier a landing on it gives the air coins, and the show the
// player's landing puts on (highlight, confetti, a coin burst that grows with the multiplier).
class LandingPad : public Component {
public:
    // Most coins one landing throws, however high the multiplier: the burst must stay readable.
    static constexpr int kMaxCoinBurst = 60;
    // The highlight animator's trigger.
    static constexpr int Activation = HighlightAnimator::StringToHash("Activate");

    Color color = Color::white(); // authored; not read by the game
    Ref<TextLabel3D> m_Text;
    Ref<MeshRenderer> m_Renderer;
    Ref<ParticleEffect> m_ConfettisParticles;
    Ref<ParticleEffect> m_CoinsParticles;
    Ref<SceneObject> m_ActivationPlane;
    Ref<HighlightAnimator> m_AcivateAnimator;
    std::shared_ptr<const LandingPadData> m_ControlLandingPadData; // authored rows: the multiplier's source
    float multiplier = 1.0f;
    std::shared_ptr<const LandingPadData> m_LandingPadData; // generated rows
    // Shows a generated pad's data (surface colour, label) once Init has given it; set by the pad's
    // template, which owns the renderer and the label.
    std::function<void(LandingPad&, const LandingPadData&)> showData;

    void onCreate() override;
    void onBegin() override;

    float Multiplier() const { return multiplier; }
    bool isPerfect() const;
    void SetMultiplier(float value) { multiplier = value; }
    void Init(const Vec3& position, const Vec3& scale, std::shared_ptr<const LandingPadData> data);
    void Activate();

    // The coins a burst authored with `authoredCount` throws on a pad of `padMultiplier`.
    static int CoinBurstCount(int authoredCount, float padMultiplier);
};

} // namespace kr
