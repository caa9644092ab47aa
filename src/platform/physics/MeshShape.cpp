#include "platform/physics/MeshShape.h"

#include "platform/physics/MeshEdgeInfo.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>

namespace kr {
namespace {

// A world and its shapes live on one thread; several worlds may run on several threads.
std::vector<const MeshShape*>& unfinished() {
    thread_local std::vector<const MeshShape*> shapes;
    return shapes;
}

// Set on a builder thread: Bullet's neighbour search walks the shape's own triangles while it builds.
thread_local bool tBuilding = false;

} // namespace

MeshStorage::MeshStorage(std::vector<btScalar> v, std::vector<int> i)
    : vertices(std::move(v)), indices(std::move(i)),
      array(static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(vertices.size() / 3), vertices.data(), 3 * static_cast<int>(sizeof(btScalar))) {}

MeshShape::MeshShape(std::unique_ptr<MeshStorage> storage)
    : btBvhTriangleMeshShape(&storage->array, true, false), storage_(std::move(storage)) {
    unfinished().push_back(this);
    builder_ = std::thread([this] { build(); });
}

MeshShape::~MeshShape() {
    finish();
}

void MeshShape::build() {
    tBuilding = true;
    // Edge angles for btAdjustInternalEdgeContacts, called from the world's contact-added hook:
    // from the index buffer where it can say, by Bullet's neighbour search where it cannot. The
    // index buffer's answer needs no tree, so it is worked out beside it.
    bool edgesFromIndices = false;
    std::thread edges([this, &edgesFromIndices] {
        edgesFromIndices = MeshEdgeInfo::build(storage_->vertices, storage_->indices, edgeInfo_);
    });
    buildOptimizedBvh();
    grid_.build(*this);
    edges.join();
    if (edgesFromIndices) {
        setTriangleInfoMap(&edgeInfo_);
    } else {
        btGenerateInternalEdgeInfo(this, &edgeInfo_);
    }
}

void MeshShape::finish() const {
    if (built_.load(std::memory_order_acquire)) {
        return;
    }
    builder_.join();
    built_.store(true, std::memory_order_release);
    auto& shapes = unfinished();
    shapes.erase(std::remove(shapes.begin(), shapes.end(), this), shapes.end());
}

void MeshShape::finishBuilds() {
    // finish() takes each shape off the list.
    auto& shapes = unfinished();
    while (!shapes.empty()) {
        shapes.back()->finish();
    }
}

void MeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                    const btVector3& aabbMax) const {
    if (!tBuilding) {
        finish();
    }
    btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
}

} // namespace kr
