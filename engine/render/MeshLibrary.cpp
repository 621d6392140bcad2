/*
 * Turns a mesh name into triangles, built once per name and level of detail. A primitive is made
 * directly; another name is read as a recipe whose parts Build merges into one mesh. The full mesh
 * comes first and decides whether the name is usable; the coarse one waits until it is asked for,
 * which is why the entry keeps its recipe.
 */
#include "engine/render/MeshLibrary.hpp"

#include "engine/render/RecipeReader.hpp"

namespace pt {

void MeshPart::Describe(TypeBuilder<MeshPart>& t) {
    t.Field("shape", &MeshPart::shape);
    t.Field("position", &MeshPart::position);
    t.Field("rotation", &MeshPart::rotation);
    t.Field("scale", &MeshPart::scale);
    t.Field("color", &MeshPart::color);
}

void MeshRecipe::Describe(TypeBuilder<MeshRecipe>& t) {
    t.Field("comment", &MeshRecipe::comment);
    t.Field("parts", &MeshRecipe::parts);
}

MeshLibrary::MeshLibrary(std::filesystem::path contentFolder) : folder_(std::move(contentFolder)) {}

MeshData MeshLibrary::Build(const MeshRecipe& recipe, const std::string& label, Detail detail) {
    if (recipe.parts.empty()) throw ContentError(label + ": field 'parts': a composite mesh needs at least one part");
    MeshData out;
    for (size_t i = 0; i < recipe.parts.size(); ++i) {
        const MeshPart& p = recipe.parts[i];
        // MakePrimitive returns an empty mesh for an unknown shape, so without this check a
        // misspelt part would just be missing.
        if (!IsPrimitive(p.shape))
            throw ContentError(label + ": field 'parts[" + std::to_string(i) + "].shape': '" + p.shape +
                               "' is no primitive (box, sphere, capsule, cylinder, cone, plane)");
        // Placement and colour are baked into the vertices, so the merged mesh needs no transform
        // per part.
        out.Append(MakePrimitive(p.shape, detail), Mat4::Compose(p.position, p.rotation, p.scale), p.color);
    }
    return out;
}

const MeshData* MeshLibrary::Get(const std::string& name, std::string& error, Detail detail) {
    auto it = meshes_.find(name);
    if (it == meshes_.end()) {
        Entry e;
        // Primitives are tested first, so a recipe file named "box.json" would never be read.
        if (IsPrimitive(name)) {
            e.mesh[0] = std::make_unique<MeshData>(MakePrimitive(name));
        } else {
            auto file = folder_ / "meshes" / (name + ".json");
            try {
                if (name.empty() || name.find('/') != std::string::npos || !std::filesystem::exists(file))
                    throw ContentError("mesh '" + name + "': no primitive of that name and no recipe " + file.string());
                e.recipe = ReadRecipe<MeshRecipe>(file);
                e.mesh[0] = std::make_unique<MeshData>(Build(e.recipe, file.string()));
            } catch (const ContentError& x) {
                e.error = x.what();
            }
        }
        it = meshes_.emplace(name, std::move(e)).first;
    }
    Entry& e = it->second;
    error = e.error;
    // A missing full mesh marks a failed name; its stored message is handed out again without
    // rereading the file.
    if (!e.mesh[0]) return nullptr;
    // Full is 0 and Coarse is 1, so the enum's order must match the slots. Slot 0 is already
    // filled here, and only a coarse request can build below.
    size_t k = static_cast<size_t>(detail);
    if (!e.mesh[k])  // the recipe was good for full detail, so it is good for this one
        e.mesh[k] = std::make_unique<MeshData>(IsPrimitive(name) ? MakePrimitive(name, detail) : Build(e.recipe, name, detail));
    return e.mesh[k].get();
}

} // namespace pt
