#pragma once
// Meshes by name: the primitives (MeshData.hpp) and composite recipes from
// content/meshes/<name>.json, made once and kept.
//
//   {"comment": "a park bench",
//    "parts": [{"shape": "box", "position": [0, 0.45, 0], "rotation": [0, 0, 0],
//               "scale": [1.6, 0.08, 0.5], "color": "#8a5a2b"}, ...]}
//
// Each part is a primitive placed in the composite's own space and tinted by its colour; the
// parts become one mesh, so a composite costs one draw per material, like a primitive.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/render/MeshData.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

struct MeshPart {
    std::string shape = "box";
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    Color color = Color::White();
    static void Describe(TypeBuilder<MeshPart>& t);
};

struct MeshRecipe {
    std::string comment;
    std::vector<MeshPart> parts;
    static void Describe(TypeBuilder<MeshRecipe>& t);
};

class MeshLibrary {
public:
    // folder: the content folder (recipes are read from its meshes/ subfolder).
    explicit MeshLibrary(std::filesystem::path contentFolder);

    // The mesh of that name, or nullptr and a message naming the file and field. A name is
    // looked up once: later calls give the same mesh, or the same failure.
    const MeshData* Get(const std::string& name, std::string& error, Detail detail = Detail::Full);

    // Builds a composite from a recipe; throws ContentError (label names the file).
    static MeshData Build(const MeshRecipe& recipe, const std::string& label, Detail detail = Detail::Full);

private:
    struct Entry {
        std::unique_ptr<MeshData> mesh[2];  // by Detail
        std::string error;
        MeshRecipe recipe;
    };
    std::filesystem::path folder_;
    std::map<std::string, Entry, std::less<>> meshes_;
};

} // namespace pt
