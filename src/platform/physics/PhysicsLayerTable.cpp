/*
 * Keeps the layer names and a collision matrix stored as one 32-bit mask per layer.
 * setLayersCollide writes both sides of a pair, so layersCollide needs to read just one, and
 * revision_ moves only when a bit really changes.
 */
#include "platform/physics/PhysicsLayerTable.h"

namespace kr {

PhysicsLayerTable::PhysicsLayerTable() {
    masks_.fill(PhysicsLayers::All);
    names_[PhysicsLayers::Default] = "Default";
    names_[PhysicsLayers::Cart] = "Cart";
    names_[PhysicsLayers::OutOfRace] = "OutOfRace";
    names_[PhysicsLayers::Track] = "Track";
    names_[PhysicsLayers::LandingPad] = "LandingPad";
    names_[PhysicsLayers::OffTrack] = "OffTrack";
}

const std::string& PhysicsLayerTable::layerName(int layer) const {
    // Returned by reference, so the empty string has to outlive the call.
    static const std::string kNone;
    return isValid(layer) ? names_[static_cast<size_t>(layer)] : kNone;
}

int PhysicsLayerTable::layerFromName(std::string_view name) const {
    if (name.empty()) {
        return -1;
    }
    for (int i = 0; i < PhysicsLayers::Count; ++i) {
        if (names_[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

bool PhysicsLayerTable::setLayerName(int layer, std::string name) {
    if (!isValid(layer)) {
        return false;
    }
    const int holder = layerFromName(name);
    // A layer may be given its own name again. An empty name finds no holder, so several layers
    // can be unnamed.
    if (holder >= 0 && holder != layer) {
        return false;
    }
    names_[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

bool PhysicsLayerTable::setLayersCollide(int a, int b, bool collide) {
    if (!isValid(a) || !isValid(b)) {
        return false;
    }
    const uint32_t before = masks_[static_cast<size_t>(a)];
    if (collide) {
        masks_[static_cast<size_t>(a)] |= PhysicsLayers::maskOf(b);
        masks_[static_cast<size_t>(b)] |= PhysicsLayers::maskOf(a);
    } else {
        masks_[static_cast<size_t>(a)] &= ~PhysicsLayers::maskOf(b);
        masks_[static_cast<size_t>(b)] &= ~PhysicsLayers::maskOf(a);
    }
    // For layers 8 and 10, bit 10 of masks_[8] and bit 8 of masks_[10] change together, so a's
    // mask alone shows whether the matrix changed.
    if (masks_[static_cast<size_t>(a)] != before) {
        ++revision_;
    }
    return true;
}

bool PhysicsLayerTable::layersCollide(int a, int b) const {
    return isValid(a) && isValid(b) && (masks_[static_cast<size_t>(a)] & PhysicsLayers::maskOf(b)) != 0;
}

} // namespace kr
