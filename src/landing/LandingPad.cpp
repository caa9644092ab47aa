#include "landing/LandingPad.h"

#include "landing/LandingPadData.h"
#include "platform/scene/SceneNode.h"

namespace kr {

void LandingPad::onCreate() {
    if (m_ControlLandingPadData) {
        multiplier = static_cast<float>(m_ControlLandingPadData->multiplier);
    }
}

bool LandingPad::isPerfect() const {
    return m_LandingPadData && m_LandingPadData->jackpot;
}

void LandingPad::Init(const Vec3& position, const Vec3& scale, std::shared_ptr<const LandingPadData> data) {
    node().setLocalPosition(position);
    node().setLocalScale(scale);
    m_LandingPadData = std::move(data);
    if (m_LandingPadData) {
        multiplier = static_cast<float>(m_LandingPadData->multiplier);
        if (showData) {
            showData(*this, *m_LandingPadData);
        }
    }
}

} // namespace kr
