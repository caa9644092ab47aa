#pragma once

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace kr {

// Draws a shared mesh with a shared material at its object's node, while the object is active
// and the component enabled (setEnabled(false) turns the renderer off).
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material)
        : mesh_(std::move(mesh)), material_(std::move(material)) {}

    const MeshPtr& mesh() const { return mesh_; }
    void setMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }
    const MaterialPtr& material() const { return material_; }
    void setMaterial(MaterialPtr material) { material_ = std::move(material); }

private:
    MeshPtr mesh_;
    MaterialPtr material_;
};

} // namespace kr
