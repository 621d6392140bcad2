#include "engine/render/MaterialLibrary.hpp"

#include "engine/render/RecipeReader.hpp"

namespace pt {

void MaterialRecipe::Describe(TypeBuilder<MaterialRecipe>& t) {
    t.Field("comment", &MaterialRecipe::comment);
    t.Field("color", &MaterialRecipe::color);
    t.Field("texture", &MaterialRecipe::texture);
    t.Field("gloss", &MaterialRecipe::gloss);
    t.Field("unlit", &MaterialRecipe::unlit);
}

MaterialLibrary::MaterialLibrary(std::filesystem::path contentFolder) : folder_(std::move(contentFolder)) {}

Material MaterialLibrary::Build(const MaterialRecipe& recipe, const std::string& label) {
    std::string problem = CheckTexture(recipe.texture);
    if (!problem.empty()) throw ContentError(label + ": field 'texture." + problem);
    if (!(recipe.gloss >= 0 && recipe.gloss <= 1)) throw ContentError(label + ": field 'gloss': must be from 0 to 1");
    Material m;
    m.color = recipe.color;
    m.gloss = recipe.gloss;
    m.unlit = recipe.unlit;
    if (!recipe.texture.pattern.empty()) m.texture = MakeTexture(recipe.texture);
    return m;
}

const Material* MaterialLibrary::Get(const std::string& name, std::string& error) {
    auto it = materials_.find(name);
    if (it == materials_.end()) {
        Entry e;
        try {
            if (name.empty()) {
                e.material = std::make_unique<Material>();
            } else if (name[0] == '#') {
                Material m;
                auto colour = ContentString(name);
                ReadRecipeValue(colour->root(), "material '" + name + "'",
                                [&](const ContentValue& v, LoadContext& c) { ReadColor(m.color, v, c); });
                e.material = std::make_unique<Material>(std::move(m));
            } else {
                auto file = folder_ / "materials" / (name + ".json");
                if (name.find('/') != std::string::npos || !std::filesystem::exists(file))
                    throw ContentError("material '" + name + "': no recipe " + file.string());
                e.material = std::make_unique<Material>(Build(ReadRecipe<MaterialRecipe>(file), file.string()));
            }
            e.material->name = name;
        } catch (const ContentError& x) {
            e.error = x.what();
        }
        it = materials_.emplace(name, std::move(e)).first;
    }
    error = it->second.error;
    return it->second.material.get();
}

} // namespace pt
