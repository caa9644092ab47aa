/*
 * Translates each haptic kind of the game into the engine's pulse and plays it through the haptics
 * service.
 */
#include "presentation/HapticFeedback.h"

#include "platform/haptics/HapticsService.h"

namespace kr {
namespace {

HapticPulse pulseOf(EHapticKind kind) {
    switch (kind) {
    case EHapticKind::LightImpact:
        return HapticPulse::Light;
    case EHapticKind::MediumImpact:
        return HapticPulse::Medium;
    case EHapticKind::HeavyImpact:
        return HapticPulse::Heavy;
    case EHapticKind::Selection:
        return HapticPulse::Selection;
    }
    // A value outside the four cases above falls back to the selection pulse.
    return HapticPulse::Selection;
}

} // namespace

void HapticFeedback::Play(EHapticKind kind) {
    HapticsService::of(engine()).play(pulseOf(kind));
}

} // namespace kr
