/*
 * Records each pulse before passing it to the device, so the record is the same with or without
 * one.
 */
#include "platform/haptics/HapticsService.h"

#include "platform/haptics/SdlRumbleHaptics.h"
#include "platform/scene/Engine.h"

namespace kr {
namespace {

constexpr size_t kRecordLimit = 4096; // pulses kept; at the limit the older half goes

} // namespace

HapticsService& HapticsService::of(Engine& engine) {
    return engine.ensureService<HapticsService>();
}

bool HapticsService::openDevice() {
    device_ = SdlRumbleHaptics::open();
    return device_ != nullptr;
}

void HapticsService::play(HapticPulse pulse) {
    if (played_.size() >= kRecordLimit) {
        // Dropping 2048 pulses at once means the remaining ones are not shifted on every later
        // call.
        played_.erase(played_.begin(), played_.begin() + static_cast<std::ptrdiff_t>(kRecordLimit / 2));
    }
    played_.push_back(pulse);
    if (device_) {
        device_->play(pulse);
    }
}

} // namespace kr
