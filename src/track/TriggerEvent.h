#pragma once

#include "platform/core/CallbackList.h"
#include "platform/scene/Component.h"

namespace kr {

class Collider;

// Forwards the trigger notices of its object to listener lists wired up by the templates, so a
// behaviour can react to a volume that lives on another object (a kart's proximity volume, a
// collectible's pick-up sphere). It adds nothing of its own.
class TriggerEvent : public Component {
public:
    CallbackList<Collider&> EOnVolumeEnter;
    CallbackList<Collider&> EOnVolumeStay;
    CallbackList<Collider&> EOnVolumeExit;

    void onVolumeEnter(Collider& other) override { EOnVolumeEnter.invoke(other); }
    void onVolumeStay(Collider& other) override { EOnVolumeStay.invoke(other); }
    void onVolumeExit(Collider& other) override { EOnVolumeExit.invoke(other); }
};

} // namespace kr
