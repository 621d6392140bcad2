#pragma once
// A glTF model (.glb or .gltf) read into memory: its node tree with rest poses, its triangles per
// material with base colours, textures and skin weights, its skin's inverse bind matrices, and its
// clips as keyframe tracks on node paths. Nothing here touches the GPU, so the headless build
// keeps the same joints and clips as the window build.
//
// glTF is right-handed with the model's right side at -X; the game's +X is right, so the reader
// mirrors X (positions, normals, rotations, bind matrices, clip keys) and turns each triangle
// round so its front stays outside. A model that faces +Z in its file faces +Z in the game.
//
// Refused with a message naming the file and the part at fault: a file that cannot be read or
// parsed, a primitive that is not triangles, a vertex with more than four joint weights (a second
// JOINTS/WEIGHTS set), more than one skin, a joint index past the skin's joints, an accessor that
// runs past its buffer.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Clip.hpp"
#include "engine/render/Mat4.hpp"
#include "engine/render/MeshData.hpp"

namespace pt {

struct ModelNode {
    std::string name;  // unique among its siblings ("node7" when the file gives none)
    int parent = -1;   // an earlier node, or -1 at the model's root
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
};

struct ModelTexture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first
};

// One glTF primitive: triangles drawn with one material.
struct ModelPart {
    std::string material;           // the glTF material's name (a coat's region)
    Color baseColor = Color::White();
    int texture = -1;               // into ModelData::textures, or -1
    int node = -1;                  // the node the mesh hangs on
    bool skinned = false;
    MeshData mesh;                  // unskinned: in its node's space; skinned: in bind space
    std::vector<std::array<uint8_t, 4>> joints;  // skinned: per vertex, into ModelData::joints
    std::vector<std::array<float, 4>> weights;   // skinned: per vertex, summing to 1
};

struct ModelData {
    std::vector<ModelNode> nodes;  // parents before children
    std::vector<int> joints;       // the skin's joints, as node indices
    std::vector<Mat4> inverseBind; // one per joint: from the model's space to the joint's
    std::vector<ModelPart> parts;
    std::vector<ModelTexture> textures;
    std::vector<Clip> clips;       // absolute keys; each track's part is a NodePath
    std::string file;

    // "Armature/Hips/Spine": the node's path below the model's root object.
    std::string NodePath(int node) const;
    int FindNode(const std::string& path) const;  // -1 when no node has that path
    size_t triangleCount() const;
};

// False and a message when the file cannot be used; `out` is then left empty.
bool LoadGltf(const std::filesystem::path& file, ModelData& out, std::string& error);

} // namespace pt
