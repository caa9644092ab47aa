/*
 * Keeps GL copies of the scene's meshes and textures and uploads them on demand. mesh and texture
 * find an entry by the object's address, check through its weak owner that it is still the same
 * object, and upload again when the object's version differs from the stored one. purge deletes
 * the entries whose owner has gone, and the renderer calls it after a frame's draws. abandon
 * forgets the entries without a GL call, for a context that no longer exists.
 */
#include "platform/render/GlResourceCache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kr {

namespace {

constexpr GLsizei kMeshStride = 12 * sizeof(float); // position 3, normal 3, uv 2, colour 4

// glVertexAttribPointer wants bytes: 6 floats, where the uv starts, become 24.
const void* offsetOf(size_t floats) {
    return reinterpret_cast<const void*>(floats * sizeof(float));
}

} // namespace

GlResourceCache::~GlResourceCache() {
    for (auto& [key, entry] : meshes_) {
        release(entry.gpu);
    }
    for (auto& [key, entry] : textures_) {
        gl_.DeleteTextures(1, &entry.id);
    }
}

void GlResourceCache::abandon() {
    meshes_.clear();
    textures_.clear();
}

void GlResourceCache::release(GpuMesh& gpu) {
    gl_.DeleteVertexArrays(1, &gpu.vao);
    gl_.DeleteBuffers(1, &gpu.vertexBuffer);
    gl_.DeleteBuffers(1, &gpu.indexBuffer);
    gpu = {};
}

const GlResourceCache::GpuMesh& GlResourceCache::mesh(const MeshPtr& mesh) {
    MeshEntry& entry = meshes_[mesh.get()];
    // A different mesh at a recycled address is a new mesh.
    if (entry.owner.lock() != mesh) {
        entry.owner = mesh;
        // Version 0 stands for nothing uploaded, so a live mesh has to report another number. A
        // new entry comes through here too, as its empty owner locks to null. An entry at a
        // recycled address keeps its GL objects and only has them refilled.
        entry.version = 0;
    }
    if (entry.gpu.vao == 0) {
        gl_.GenVertexArrays(1, &entry.gpu.vao);
        gl_.GenBuffers(1, &entry.gpu.vertexBuffer);
        gl_.GenBuffers(1, &entry.gpu.indexBuffer);
    }
    if (entry.version != mesh->version()) {
        upload(*mesh, entry.gpu);
        entry.version = mesh->version();
    }
    return entry.gpu;
}

void GlResourceCache::upload(const Mesh& mesh, GpuMesh& gpu) {
    std::vector<float> data;
    data.reserve(mesh.positions.size() * 12);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3& p = mesh.positions[i];
        // Attribute lists shorter than the positions are filled up: a mesh of 4 positions and 2
        // colours gets white for vertices 2 and 3.
        const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3::up();
        const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    // Bound before the index buffer, because the GL_ELEMENT_ARRAY_BUFFER binding is part of the
    // vertex array's state and drawMeshes finds the indices through it.
    gl_.BindVertexArray(gpu.vao);
    gl_.BindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                   GL_STATIC_DRAW);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kMeshStride, offsetOf(0));
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kMeshStride, offsetOf(3));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kMeshStride, offsetOf(6));
    gl_.EnableVertexAttribArray(3);
    gl_.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kMeshStride, offsetOf(8));
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                   mesh.indices.data(), GL_STATIC_DRAW);
    gl_.BindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
}

GLuint GlResourceCache::texture(const TexturePtr& texture) {
    TextureEntry& entry = textures_[texture.get()];
    if (entry.owner.lock() != texture) {
        entry.owner = texture;
        entry.version = 0;
    }
    if (entry.id == 0) {
        gl_.GenTextures(1, &entry.id);
    }
    if (entry.version != texture->version()) {
        upload(*texture, entry.id);
        entry.version = texture->version();
    }
    return entry.id;
}

void GlResourceCache::upload(const Texture& texture, GLuint id) {
    const Image& image = texture.image();
    // The byte count must match the size, or the row copies below could read past the end.
    const bool valid =
        !image.empty() && image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4;
    // GL wants the bottom row first; a broken image uploads as one white pixel.
    std::vector<uint8_t> flipped;
    int w = 1;
    int h = 1;
    if (valid) {
        w = image.width;
        h = image.height;
        const size_t row = static_cast<size_t>(w) * 4;
        flipped.reserve(image.rgba.size()); // filled by rows, never cleared first
        for (int y = 0; y < h; ++y) {
            const auto src =
                image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(h - 1 - y));
            flipped.insert(flipped.end(), src, src + static_cast<std::ptrdiff_t>(row));
        }
    } else {
        flipped = {255, 255, 255, 255};
    }
    // The binding stays in place for uploadMipmaps, which adds its levels to the same texture.
    gl_.BindTexture(GL_TEXTURE_2D, id);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    const bool linear = texture.filter() == TextureFilter::Linear;
    // Mipmap filter and levels go together: with such a filter and levels missing, GL treats the
    // texture as incomplete and does not sample its image.
    const bool mips = texture.mipmaps() && valid;
    // One mip level per pixel, not a blend of two: a software rasteriser samples half as much, and
    // the steps between levels hide under the fog and the motion.
    const GLint minFilter = linear ? (mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR)
                                   : (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = texture.wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (mips) {
        uploadMipmaps(std::move(flipped), w, h);
    }
}

namespace {

// Copied with memcpy because a byte pointer need not be aligned for uint32_t. Byte order does not
// matter, as each byte is averaged by itself and written back the same way.
uint32_t texel(const uint8_t* at) {
    uint32_t value = 0;
    std::memcpy(&value, at, 4);
    return value;
}

// (a + b + 1) / 2 in each of the four bytes at once.
uint32_t meanRoundedUp(uint32_t a, uint32_t b) {
    // a + b equals 2 * (a | b) - (a ^ b), so taking half the xor from the or gives the mean
    // rounded up: for 5 and 8 that is 13 - 6 = 7. The mask clears the bit that the shift moves
    // into each byte from its upper neighbour.
    return (a | b) - (((a ^ b) >> 1) & 0x7F7F7F7Fu);
}

} // namespace

void GlResourceCache::uploadMipmaps(std::vector<uint8_t> level, int width, int height) {
    // Made here rather than by glGenerateMipmap: a software GL compiles a blit shader for that, which
    // held the first race frame ~100 ms. Each texel is the mean of two rows' means of two texels,
    // each rounded half up: the levels Mesa's software rasteriser makes, so its frames stay the same
    // to the pixel.
    int index = 0;
    // Runs down to 1x1, as a complete chain needs: 8x2 gives 4x1, 2x1 and 1x1 as levels 1 to 3,
    // and a 1x1 image adds none.
    while (width > 1 || height > 1) {
        const int w = std::max(width / 2, 1);
        const int h = std::max(height / 2, 1);
        std::vector<uint8_t> next(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        const size_t stride = static_cast<size_t>(width) * 4;
        uint8_t* out = next.data();
        for (int y = 0; y < h; ++y) {
            // An odd last row or column pairs with itself.
            const uint8_t* row0 = level.data() + static_cast<size_t>(std::min(2 * y, height - 1)) * stride;
            const uint8_t* row1 =
                level.data() + static_cast<size_t>(std::min(2 * y + 1, height - 1)) * stride;
            for (int x = 0; x < w; ++x, out += 4) {
                // With width 4 the pairs are columns 0-1 and 2-3; once the width is 1, both
                // indexes clamp to 0.
                const size_t x0 = static_cast<size_t>(std::min(2 * x, width - 1)) * 4;
                const size_t x1 = static_cast<size_t>(std::min(2 * x + 1, width - 1)) * 4;
                const uint32_t top = meanRoundedUp(texel(row0 + x0), texel(row0 + x1));
                const uint32_t bottom = meanRoundedUp(texel(row1 + x0), texel(row1 + x1));
                // Rounding at both steps is part of the result: 0 and 1 above 0 and 0 give 1 and
                // 0, then 1, though the plain average is 0.25.
                const uint32_t mean = meanRoundedUp(top, bottom);
                std::memcpy(out, &mean, 4);
            }
        }
        ++index;
        gl_.TexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
        level = std::move(next);
        width = w;
        height = h;
    }
}

void GlResourceCache::purge() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            // Erasing an entry deletes nothing in GL, so its objects have to go first, while their
            // names are still known.
            release(it->second.gpu);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            gl_.DeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace kr
