/*
 * Turns the live scene into a RenderFrame without calling a graphics API. Opaque meshes are culled
 * piece by piece, grouped into instanced batches and ordered nearest first, while transparent
 * meshes and dynamic triangles are gathered in one list, sorted back to front and merged where
 * neighbours share their state. Both collectors have to finish before the blended list is emitted,
 * because the two kinds are sorted against each other. The working lists are members that are
 * refilled on each build, and the split pieces of a mesh are cached until its version changes.
 */
#include "platform/render/RenderFrameBuilder.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DynamicDrawable.h"
#include "platform/render/Light.h"
#include "platform/render/MeshChunker.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_set>

namespace kr {

namespace {

void fillInstance(MeshInstance& out, const Mat4& model, const Material& material) {
    std::copy(model.m.begin(), model.m.end(), out.model);
    // Inverse transpose of the upper 3x3, so normals survive non-uniform scale.
    Mat4 linear = model;
    // With the translation cleared, only rotation and scale enter the inverse. A scale of 2 along
    // x becomes 0.5 for the normal's x. The result is stored column by column.
    linear.at(0, 3) = linear.at(1, 3) = linear.at(2, 3) = 0.0f;
    const Mat4 n = linear.inverse().transposed();
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            out.normalMatrix[c * 3 + r] = n.at(r, c);
        }
    }
    const Color& col = material.color;
    out.color[0] = col.r;
    out.color[1] = col.g;
    out.color[2] = col.b;
    out.color[3] = col.a;
    // A rim that is switched off is passed on as strength 0, so such materials can still share a
    // draw with rimmed ones. The power is kept at 0.01 or more.
    const bool rim = material.getFloat("_FresnelToggle") > 0.0f;
    out.params[0] = rim ? std::max(material.getFloat("_FresnelStrength", 1.0f), 0.0f) : 0.0f;
    out.params[1] = std::max(material.getFloat("_FresnelPower", 3.0f), 0.01f);
    out.params[2] = material.unlit ? 1.0f : 0.0f;
    out.params[3] = mathf::clamp01(material.getFloat("_Emission"));
    const Color rimColor = material.getColor("_FresnelColor");
    out.rimColor[0] = rimColor.r;
    out.rimColor[1] = rimColor.g;
    out.rimColor[2] = rimColor.b;
    out.rimColor[3] = rimColor.a;
}

// The columns hold the transformed axes, so their lengths are the scale per axis. A scale of (1,
// 3, 2) gives 3; a smaller factor would let a culling sphere miss the ends of a stretched mesh.
float maxScale(const Mat4& m) {
    const float sx = Vec3(m.at(0, 0), m.at(1, 0), m.at(2, 0)).length();
    const float sy = Vec3(m.at(0, 1), m.at(1, 1), m.at(2, 1)).length();
    const float sz = Vec3(m.at(0, 2), m.at(1, 2), m.at(2, 2)).length();
    return std::max({sx, sy, sz});
}

// The configured sun wins while it is live; otherwise the first live light the scene lists is
// used. Null tells build to use a black light.
const Light* findLight(Scene& scene, const RenderSettings& settings) {
    if (const Light* sun = settings.sun.get(); sun != nullptr && sun->isLive()) {
        return sun;
    }
    for (const Light* light : scene.findObjectsOfType<Light>()) {
        if (light->isLive()) {
            return light;
        }
    }
    return nullptr;
}

} // namespace

// The multiplier keeps the two pointers from being interchangeable under the XOR, which would
// otherwise cancel out for equal hashes.
size_t RenderFrameBuilder::BatchKeyHash::operator()(const BatchKey& k) const {
    const size_t a = std::hash<const void*>()(k.mesh);
    const size_t b = std::hash<const void*>()(k.texture);
    return a ^ (b * 0x9E3779B97F4A7C15ull) ^ (k.doubleSided ? 0x51ED27u : 0u);
}

// Counters in `stats` are only added to, so the caller decides when they start from zero. The
// overlay lists are emptied here and must be filled afterwards; the frame's number and scene size
// are left as they were.
void RenderFrameBuilder::build(Scene& scene, const Camera& camera, const RenderSettings& settings, int width,
                               int height, RenderFrame& frame, RenderStats& stats) {
    frame.clearLists();
    frame.width = width;
    frame.height = height;
    frame.view = camera.viewMatrix();
    frame.projection = camera.projectionMatrix();
    frame.viewProjection = frame.projection * frame.view;
    const SceneNode& eye = camera.node();
    frame.camera = {eye.position(), eye.right(), eye.up(), eye.forward()};
    frame.tanHalfFov = std::tan(camera.fieldOfView() * mathf::kDegToRad * 0.5f);
    frame.aspect = camera.aspect();
    frame.clearColor = camera.backgroundColor();
    frame.sky = camera.clearMode() == CameraClearMode::Sky ? settings.sky : nullptr;
    if (const Light* light = findLight(scene, settings)) {
        frame.lightDirection = light->direction();
        frame.lightColor = light->color * std::max(light->intensity, 0.0f);
    } else {
        frame.lightColor = Color::black();
    }
    frame.ambient = settings.ambient;
    frame.fog = settings.fog;

    // Both collectors append to these, and blended entries refer to scratch_ by index, so the two
    // are cleared together.
    blended_.clear();
    scratch_.clear();
    const ViewCuller culler(frame.viewProjection, frame.view, frame.tanHalfFov, height);
    collectMeshes(scene, culler, frame, stats);
    collectDynamic(scene, frame.camera, frame.view, stats);
    emitBlended(frame);

    // Counted after merging. A mesh command counts instances, so a 12-triangle mesh drawn 5 times
    // adds 60; a dynamic command counts vertices, so 30 of them add 10.
    for (const DrawCommand& c : frame.opaque) {
        stats.triangles += static_cast<int64_t>(c.mesh->triangleCount()) * c.count;
    }
    for (const DrawCommand& c : frame.blended) {
        stats.triangles += c.mesh ? static_cast<int64_t>(c.mesh->triangleCount()) * c.count : c.count / 3;
    }
}

// Returns the cached pieces of a mesh, or null when it is to be drawn whole. That answer is cached
// too, as an empty list, so the split test runs once per mesh version. The pointer leads into the
// cache, where a later call may rebuild or erase the entry, so use it at once.
const std::vector<MeshPtr>* RenderFrameBuilder::piecesOf(const MeshPtr& mesh) {
    auto it = pieces_.find(mesh.get());
    // The key is a bare address, so the weak reference has to confirm that it still belongs to the
    // same mesh.
    if (it != pieces_.end() && (it->second.source.expired() || it->second.source.lock() != mesh)) {
        pieces_.erase(it); // a new mesh at a freed address
        it = pieces_.end();
    }
    if (it != pieces_.end() && it->second.version == mesh->version()) {
        return it->second.meshes.empty() ? nullptr : &it->second.meshes;
    }
    // Runs only when an entry must be built, and before the reference below is taken. Entries of
    // living meshes stay, so the cache may hold more than 256.
    if (pieces_.size() > 256) {
        std::erase_if(pieces_, [](const auto& entry) { return entry.second.source.expired(); });
    }
    Pieces& entry = pieces_[mesh.get()];
    entry.source = mesh;
    entry.version = mesh->version();
    entry.meshes.clear();
    if (MeshChunker::worthSplitting(*mesh, MeshChunker::kDefaultCellSize)) {
        entry.meshes = MeshChunker::split(*mesh, MeshChunker::kDefaultCellSize);
    }
    return entry.meshes.empty() ? nullptr : &entry.meshes;
}

// Finds the visible opaque pieces and groups them by mesh, texture and sidedness; colour and rim
// travel per instance, so materials differing only in those share one draw. Transparent meshes go
// to blended_ instead and are left for emitBlended.
void RenderFrameBuilder::collectMeshes(Scene& scene, const ViewCuller& culler, RenderFrame& frame,
                                       RenderStats& stats) {
    // Outlives the call so that a broken mesh is logged once rather than every frame; it still
    // counts as skipped each time.
    static std::unordered_set<const Mesh*> reported;
    batchIndex_.clear();
    batchesUsed_ = 0;
    scene.findObjectsOfType(meshRenderers_);
    for (MeshRenderer* renderer : meshRenderers_) {
        if (!renderer->isLive()) {
            continue;
        }
        const MeshPtr& mesh = renderer->mesh();
        const MaterialPtr& material = renderer->material();
        if (!mesh || !material || mesh->indices.empty()) {
            ++stats.skipped;
            continue;
        }
        if (const std::string& error = mesh->validationError(); !error.empty()) {
            ++stats.skipped;
            if (reported.insert(mesh.get()).second) {
                Log::error("render: mesh of '" + renderer->object().name() + "' " + error + "; not drawn");
            }
            continue;
        }
        const Mat4 model = renderer->node().localToWorld();
        const float scale = maxScale(model);
        // Blended meshes stay whole: their pieces would sort against each other.
        const std::vector<MeshPtr>* pieces = material->transparent ? nullptr : piecesOf(mesh);
        const size_t parts = pieces != nullptr ? pieces->size() : 1;
        bool drawn = false;
        bool instanceFilled = false;
        // Shared by all pieces of the renderer, since they have the same transform and material.
        // It is filled at the first visible piece, which spares fully culled renderers the matrix
        // inverse.
        MeshInstance instance{};
        for (size_t part = 0; part < parts; ++part) {
            const MeshPtr& piece = pieces != nullptr ? (*pieces)[part] : mesh;
            const Bounds& bounds = piece->bounds();
            const Vec3 center = model.transformPoint(bounds.center());
            const float radius = bounds.extents().length() * scale;
            const ViewCuller::Verdict verdict = culler.test(center, radius);
            if (verdict != ViewCuller::Verdict::Visible) {
                // Counted per piece, whereas meshRenderers counts whole renderers: one split into
                // 6 pieces with 4 outside the view adds 4 to culled and 1 to meshRenderers.
                ++(verdict == ViewCuller::Verdict::TooSmall ? stats.tooSmall : stats.culled);
                continue;
            }
            drawn = true;
            if (!instanceFilled) {
                fillInstance(instance, model, *material);
                instanceFilled = true;
            }
            const float depth = culler.depth(center);
            if (material->transparent) {
                Blended b;
                b.command.mesh = piece;
                b.command.texture = material->texture;
                b.command.doubleSided = material->doubleSided;
                b.command.count = 1;
                b.command.depth = depth;
                b.instance = instance;
                blended_.push_back(std::move(b));
                continue;
            }
            const BatchKey key{piece.get(), material->texture.get(), material->doubleSided};
            // A new key is given the next free slot; a known key yields the slot it already has,
            // and the offered index is ignored.
            auto [it, added] = batchIndex_.try_emplace(key, batchesUsed_);
            if (added) {
                if (batchesUsed_ == batches_.size()) {
                    batches_.emplace_back();
                }
                // Slots are reused from earlier frames, so each field is set anew. Clearing the
                // instances keeps their memory for this frame.
                Batch& batch = batches_[batchesUsed_++];
                batch.mesh = piece;
                batch.texture = material->texture;
                batch.doubleSided = material->doubleSided;
                batch.nearest = depth;
                batch.instances.clear();
            }
            Batch& batch = batches_[it->second];
            batch.nearest = std::min(batch.nearest, depth);
            batch.instances.push_back(instance);
        }
        if (drawn) {
            ++stats.meshRenderers;
        }
    }
    // Nearest first: what the near batches cover fails the depth test before it is shaded.
    order_.resize(batchesUsed_);
    for (size_t i = 0; i < batchesUsed_; ++i) {
        order_[i] = i;
    }
    // Sorts indices so that the batches with their instance lists stay in place. Batches at equal
    // depth keep the order in which they were found.
    std::stable_sort(order_.begin(), order_.end(),
                     [this](size_t a, size_t b) { return batches_[a].nearest < batches_[b].nearest; });
    for (const size_t i : order_) {
        Batch& batch = batches_[i];
        DrawCommand command;
        command.mesh = batch.mesh;
        command.texture = batch.texture;
        command.doubleSided = batch.doubleSided;
        command.depth = batch.nearest;
        // Each batch lands in one unbroken run: batches of 3 and 2 instances get first 0, count 3
        // and first 3, count 2.
        command.first = static_cast<uint32_t>(frame.instances.size());
        command.count = static_cast<uint32_t>(batch.instances.size());
        frame.instances.insert(frame.instances.end(), batch.instances.begin(), batch.instances.end());
        frame.opaque.push_back(std::move(command));
        // Let go of the shared meshes so a mesh the game drops is not kept alive by a stale batch.
        batch.mesh.reset();
        batch.texture.reset();
    }
}

void RenderFrameBuilder::collectDynamic(Scene& scene, const ViewBasis& basis, const Mat4& view,
                                        RenderStats& stats) {
    scene.findObjectsOfType(dynamicDrawables_);
    for (DynamicDrawable* drawable : dynamicDrawables_) {
        if (!drawable->isLive()) {
            continue;
        }
        // Kept as an index because scratch_ may move its storage as later drawables append to it.
        const size_t first = scratch_.size();
        drawable->appendVertices(basis, scratch_);
        const size_t count = scratch_.size() - first;
        // Less than one triangle: the vertices are taken back, so the drawable leaves neither a
        // command nor a count.
        if (count < 3) {
            scratch_.resize(first);
            continue;
        }
        ++stats.dynamicDrawables;
        Blended b;
        b.command.texture = drawable->drawTexture();
        b.command.additive = drawable->additive();
        b.command.doubleSided = true;
        // One point decides the order of the whole drawable. It is compared with the depths of
        // transparent meshes, so both must be measured the same way.
        b.command.depth = view.transformPoint(drawable->sortPoint()).z;
        b.vertexFirst = first;
        // Keeps whole triangles only: 7 vertices are drawn as 6, and the odd one stays behind in
        // scratch_.
        b.vertexCount = count - count % 3;
        blended_.push_back(std::move(b));
    }
}

// Copies the sorted entries into the frame and extends the previous command where it can. Only the
// direct predecessor qualifies, as joining an earlier one would break the back-to-front order:
// textures A, A, B, A from far to near give three commands, not two.
void RenderFrameBuilder::emitBlended(RenderFrame& frame) {
    std::stable_sort(blended_.begin(), blended_.end(),
                     [](const Blended& a, const Blended& b) { return a.command.depth > b.command.depth; });
    for (Blended& b : blended_) {
        DrawCommand* last = frame.blended.empty() ? nullptr : &frame.blended.back();
        const bool sameState = last != nullptr && last->mesh == b.command.mesh &&
                               last->texture == b.command.texture && last->additive == b.command.additive &&
                               last->doubleSided == b.command.doubleSided;
        // Instances go behind the opaque ones in the same array, so `first` continues from there.
        if (b.command.mesh) {
            const auto index = static_cast<uint32_t>(frame.instances.size());
            frame.instances.push_back(b.instance);
            if (sameState && last->first + last->count == index) {
                ++last->count;
                continue;
            }
            b.command.first = index;
            b.command.count = 1;
        } else {
            // Vertices are copied in sorted order, which makes neighbours contiguous in the frame
            // even if they were collected far apart.
            const auto index = static_cast<uint32_t>(frame.dynamicVertices.size());
            frame.dynamicVertices.insert(
                frame.dynamicVertices.end(), scratch_.begin() + static_cast<std::ptrdiff_t>(b.vertexFirst),
                scratch_.begin() + static_cast<std::ptrdiff_t>(b.vertexFirst + b.vertexCount));
            if (sameState && last->first + last->count == index) {
                last->count += static_cast<uint32_t>(b.vertexCount);
                continue;
            }
            b.command.first = index;
            b.command.count = static_cast<uint32_t>(b.vertexCount);
        }
        frame.blended.push_back(std::move(b.command));
    }
}

} // namespace kr
