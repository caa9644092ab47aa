#include "platform/physics/MeshShape.h"

#include "platform/physics/MeshEdgeInfo.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

namespace kr {

MeshStorage::MeshStorage(std::vector<btScalar> v, std::vector<int> i)
    : vertices(std::move(v)), indices(std::move(i)),
      array(static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(vertices.size() / 3), vertices.data(), 3 * static_cast<int>(sizeof(btScalar))) {}

MeshShape::MeshShape(std::unique_ptr<MeshStorage> storage)
    : btBvhTriangleMeshShape(&storage->array, true, true), storage_(std::move(storage)) {
    // Edge angles for btAdjustInternalEdgeContacts, called from the world's contact-added hook:
    // from the index buffer where it can say, by Bullet's neighbour search where it cannot.
    if (MeshEdgeInfo::build(storage_->vertices, storage_->indices, edgeInfo_)) {
        setTriangleInfoMap(&edgeInfo_);
    } else {
        btGenerateInternalEdgeInfo(this, &edgeInfo_);
    }
    grid_.build(*this);
}

} // namespace kr
