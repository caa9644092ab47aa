#pragma once

#include "platform/haptics/HapticPulse.h"
#include "platform/haptics/HapticsBackend.h"
#include "platform/scene/EngineService.h"

#include <memory>
#include <vector>

namespace kr {

class Engine;

// The engine's haptics: every pulse asked for is recorded (tests and headless runs read them), and
// played on a device when one that can be felt was opened.
class HapticsService : public EngineService {
public:
    static HapticsService& of(Engine& engine);

    // A rumble device in place of recording alone; false when nothing attached can rumble.
    bool openDevice();
    void setBackend(std::unique_ptr<HapticsBackend> backend) { device_ = std::move(backend); }
    bool hasDevice() const { return device_ != nullptr; }

    void play(HapticPulse pulse);
    // Every pulse so far, oldest first; a long session keeps the most recent ones.
    const std::vector<HapticPulse>& played() const { return played_; }

private:
    std::unique_ptr<HapticsBackend> device_;
    std::vector<HapticPulse> played_;
};

} // namespace kr
