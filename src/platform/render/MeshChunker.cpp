/*
 * Sorts triangles into square ground cells by their centre and builds a compact mesh from each
 * occupied cell. Height plays no part in the choice. Triangles are not cut, so a piece can reach
 * beyond its cell, and vertices used by several pieces are copied into each.
 */
#include "platform/render/MeshChunker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace kr {

bool MeshChunker::worthSplitting(const Mesh& mesh, float cellSize) {
    // Written as a negated comparison so that a NaN cell size is refused as well as zero and
    // negative ones.
    if (!(cellSize > 0.0f) || mesh.triangleCount() < kMinTriangles) {
        return false;
    }
    const Vec3 size = mesh.bounds().max - mesh.bounds().min;
    // The longer ground side must exceed two cells: with a cell size of 100, a mesh 200 long stays
    // whole.
    return std::max(size.x, size.z) > 2.0f * cellSize;
}

std::vector<MeshPtr> MeshChunker::split(const Mesh& mesh, float cellSize) {
    std::vector<MeshPtr> pieces;
    if (!(cellSize > 0.0f) || mesh.indices.size() < 3) {
        return pieces;
    }
    const Vec3 origin = mesh.bounds().min;
    // Counts cells from the mesh's lowest corner. With the minimum x at -250 and a cell size of
    // 100, a centre at x = -30 gives 2.2 and lands in cell 2.
    const auto cellOf = [&](float v, float o) { return static_cast<long>(std::floor((v - o) / cellSize)); };
    // Triangles per cell, in source order so each piece keeps the source's drawing order.
    std::map<std::pair<long, long>, std::vector<uint32_t>> cells;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3 centre = (mesh.positions[mesh.indices[t]] + mesh.positions[mesh.indices[t + 1]] +
                             mesh.positions[mesh.indices[t + 2]]) /
                            3.0f;
        // The map sorts by the pair, so putting z first yields the promised order. The stored
        // value is the position of the triangle's first index, not the triangle's number.
        cells[{cellOf(centre.z, origin.z), cellOf(centre.x, origin.x)}].push_back(static_cast<uint32_t>(t));
    }
    // An attribute is carried over only if it has one entry per position; otherwise the pieces
    // leave it empty.
    const bool hasNormals = mesh.normals.size() == mesh.positions.size();
    const bool hasUvs = mesh.uvs.size() == mesh.positions.size();
    const bool hasColors = mesh.colors.size() == mesh.positions.size();
    constexpr uint32_t kUnused = std::numeric_limits<uint32_t>::max();
    // Maps a source vertex to its index in the current piece, so corners shared within a piece
    // stay shared.
    std::vector<uint32_t> remap(mesh.positions.size(), kUnused);
    for (const auto& [cell, triangles] : cells) {
        auto piece = std::make_shared<Mesh>();
        std::vector<uint32_t> touched;
        for (const uint32_t t : triangles) {
            for (uint32_t k = 0; k < 3; ++k) {
                const uint32_t source = mesh.indices[t + k];
                if (remap[source] == kUnused) {
                    remap[source] = static_cast<uint32_t>(piece->positions.size());
                    touched.push_back(source);
                    piece->positions.push_back(mesh.positions[source]);
                    if (hasNormals) {
                        piece->normals.push_back(mesh.normals[source]);
                    }
                    if (hasUvs) {
                        piece->uvs.push_back(mesh.uvs[source]);
                    }
                    if (hasColors) {
                        piece->colors.push_back(mesh.colors[source]);
                    }
                }
                piece->indices.push_back(remap[source]);
            }
        }
        // Resets just the entries this piece used, which saves clearing the whole table for each
        // cell. Without the reset the next piece would take over indices that belong to this one.
        for (const uint32_t source : touched) {
            remap[source] = kUnused;
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

} // namespace kr
