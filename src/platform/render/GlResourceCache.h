#pragma once

#include "platform/render/GlFunctions.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

#include <memory>
#include <unordered_map>

namespace kr {

// GPU copies of meshes and textures, uploaded on first use and again when their version changes.
// Entries hold weak references, so a mesh freed by the game frees its buffers at the next purge().
class GlResourceCache {
public:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLsizei indexCount = 0;
    };

    explicit GlResourceCache(const GlFunctions& gl) : gl_(gl) {}
    ~GlResourceCache();
    GlResourceCache(const GlResourceCache&) = delete;
    GlResourceCache& operator=(const GlResourceCache&) = delete;

    // The mesh's vertex array with attributes 0-3 bound; the caller adds the instance attributes.
    const GpuMesh& mesh(const MeshPtr& mesh);
    GLuint texture(const TexturePtr& texture);
    // Frees the GPU copies of meshes and textures nobody holds any more.
    void purge();
    // The context that held the GPU copies is gone: forget them without deleting; each is uploaded
    // again from its mesh or texture on its next use.
    void abandon();

private:
    struct MeshEntry {
        std::weak_ptr<Mesh> owner;
        uint64_t version = 0;
        GpuMesh gpu;
    };
    struct TextureEntry {
        std::weak_ptr<Texture> owner;
        uint64_t version = 0;
        GLuint id = 0;
    };
    void upload(const Mesh& mesh, GpuMesh& gpu);
    void upload(const Texture& texture, GLuint id);
    void uploadMipmaps(std::vector<uint8_t> level, int width, int height);
    void release(GpuMesh& gpu);

    const GlFunctions& gl_;
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
};

} // namespace kr
