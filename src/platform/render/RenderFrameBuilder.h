#pragma once

#include "platform/render/RenderFrame.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ViewCuller.h"

#include <memory>

#include <unordered_map>
#include <vector>

namespace kr {

class Camera;
class DynamicDrawable;
class MeshRenderer;
class Scene;

// Gathers what a camera sees into a RenderFrame: culls mesh renderers against the view and drops
// those too small to see, cuts level-sized meshes into pieces so that only the pieces in view are
// drawn, groups opaque ones into instanced batches drawn nearest first (so the depth test spares
// the rasteriser what they hide), sorts the blended ones back to front and builds the
// camera-facing geometry. Keeps its buffers between frames to avoid reallocating.
class RenderFrameBuilder {
public:
    void build(Scene& scene, const Camera& camera, const RenderSettings& settings, int width, int height,
               RenderFrame& frame, RenderStats& stats);

private:
    struct BatchKey {
        const Mesh* mesh;
        const Texture* texture;
        bool doubleSided;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        size_t operator()(const BatchKey& k) const;
    };
    struct Batch {
        MeshPtr mesh;
        TexturePtr texture;
        bool doubleSided = false;
        float nearest = 0.0f;
        std::vector<MeshInstance> instances;
    };
    // A large mesh's pieces, kept while the mesh lives and is unchanged.
    struct Pieces {
        std::weak_ptr<const Mesh> source;
        uint64_t version = 0;
        std::vector<MeshPtr> meshes;
    };
    struct Blended {
        DrawCommand command;
        MeshInstance instance{}; // meshes
        size_t vertexFirst = 0;  // dynamic: range in scratch_
        size_t vertexCount = 0;
    };

    void collectMeshes(Scene& scene, const ViewCuller& culler, RenderFrame& frame, RenderStats& stats);
    const std::vector<MeshPtr>* piecesOf(const MeshPtr& mesh);
    void collectDynamic(Scene& scene, const ViewBasis& basis, const Mat4& view, RenderStats& stats);
    void emitBlended(RenderFrame& frame);

    std::unordered_map<BatchKey, size_t, BatchKeyHash> batchIndex_;
    std::vector<Batch> batches_;
    size_t batchesUsed_ = 0;
    std::vector<Blended> blended_;
    std::vector<DynamicVertex> scratch_;
    std::unordered_map<const Mesh*, Pieces> pieces_;
    std::vector<size_t> order_;
    // Kept between frames so looking up the scene's drawables allocates nothing.
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<DynamicDrawable*> dynamicDrawables_;
};

} // namespace kr
