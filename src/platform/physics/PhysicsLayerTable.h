#pragma once

#include "platform/physics/PhysicsLayers.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kr {

// The 32 layer names and the symmetric matrix of which layers collide. Every pair collides until
// told otherwise. Bad layer numbers are refused (false / -1 / empty name), never a crash.
class PhysicsLayerTable {
public:
    PhysicsLayerTable();

    static bool isValid(int layer) { return layer >= 0 && layer < PhysicsLayers::Count; }

    // Empty for unnamed layers and for numbers out of range.
    const std::string& layerName(int layer) const;
    // -1 when no layer has that name (an empty name never matches).
    int layerFromName(std::string_view name) const;
    // Refuses a bad number and a name another layer already has; an empty name unnames the layer.
    bool setLayerName(int layer, std::string name);

    bool setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    // Bit i set when `layer` collides with layer i; 0 for a bad number.
    uint32_t collisionMask(int layer) const {
        return isValid(layer) ? masks_[static_cast<size_t>(layer)] : 0u;
    }

    // Bumps on every matrix change, so the world can re-filter what it has already paired.
    uint64_t revision() const { return revision_; }

private:
    std::array<std::string, PhysicsLayers::Count> names_;
    std::array<uint32_t, PhysicsLayers::Count> masks_;
    uint64_t revision_ = 0;
};

} // namespace kr
