#pragma once

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

#include <functional>
#include <memory>

namespace kr {

struct LandingPadData;

// A pad of the landing row: the multiplier a landing on it gives the air coins.
class LandingPad : public Component {
public:
    std::shared_ptr<const LandingPadData> m_ControlLandingPadData; // authored rows: the multiplier's source
    float multiplier = 1.0f;
    std::shared_ptr<const LandingPadData> m_LandingPadData; // generated rows
    // Shows a generated pad's data (surface colour, label) once Init has given it; set by the pad's
    // template, which owns the renderer and the label.
    std::function<void(LandingPad&, const LandingPadData&)> showData;

    void onCreate() override;

    float Multiplier() const { return multiplier; }
    bool isPerfect() const;
    void SetMultiplier(float value) { multiplier = value; }
    void Init(const Vec3& position, const Vec3& scale, std::shared_ptr<const LandingPadData> data);
};

} // namespace kr
