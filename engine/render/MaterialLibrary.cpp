/*
 * Turns a material name into a Material and keeps the result, good or bad, under that name. Get
 * picks the route: an empty name, a '#' colour, or a recipe file passed to Build. Build checks the
 * recipe before making a texture and throws ContentError on a fault; Get catches it and stores the
 * message. A failed name is therefore not tried again, even if its file changes later.
 */
#include "engine/render/MaterialLibrary.hpp"

#include "engine/render/RecipeReader.hpp"

namespace pt {

void MaterialRecipe::Describe(TypeBuilder<MaterialRecipe>& t) {
    t.Field("comment", &MaterialRecipe::comment);
    t.Field("color", &MaterialRecipe::color);
    t.Field("texture", &MaterialRecipe::texture);
    t.Field("picture", &MaterialRecipe::picture);
    t.Field("gloss", &MaterialRecipe::gloss);
    t.Field("unlit", &MaterialRecipe::unlit);
}

MaterialLibrary::MaterialLibrary(std::filesystem::path contentFolder) : folder_(std::move(contentFolder)) {}

namespace {

// A picture's name stays inside the content folder: content never reaches files elsewhere.
Bitmap ReadPicture(const std::string& name, const std::string& label, const std::filesystem::path& contentFolder) {
    const std::filesystem::path relative(name);
    const auto refuse = [&](const std::string& why) { return ContentError(label + ": field 'picture': '" + name + "' " + why); };
    // Three tests, because on Windows "C:a.png" has a drive and "/a.png" a root directory, yet
    // neither counts as absolute.
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        throw refuse("must be a path inside the content folder, not an absolute one");
    // Compares whole path components: "icons/../a.png" is refused, while "a..b.png" passes.
    for (const auto& part : relative)
        if (part == "..") throw refuse("must not climb out of the content folder with '..'");
    // The match is case-sensitive, so "a.PNG" is refused.
    if (relative.extension() != ".png") throw refuse("is not a .png file");
    Bitmap image;
    std::string error;
    if (!ReadPng(contentFolder / relative, image, error)) throw ContentError(label + ": field 'picture': " + error);
    return image;
}

} // namespace

Material MaterialLibrary::Build(const MaterialRecipe& recipe, const std::string& label,
                                const std::filesystem::path& contentFolder) {
    std::string problem = CheckTexture(recipe.texture);
    // The quote opened before "texture." is left for the problem text to close, so that text has
    // to start with the rest of the field's name.
    if (!problem.empty()) throw ContentError(label + ": field 'texture." + problem);
    if (!recipe.picture.empty() && !recipe.texture.pattern.empty())
        throw ContentError(label + ": field 'picture': a material has a picture or a texture recipe, not both");
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(recipe.gloss >= 0 && recipe.gloss <= 1)) throw ContentError(label + ": field 'gloss': must be from 0 to 1");
    Material m;
    m.color = recipe.color;
    m.gloss = recipe.gloss;
    m.unlit = recipe.unlit;
    // A recipe with neither a pattern nor a picture leaves the bitmap empty, which means
    // untextured.
    if (!recipe.texture.pattern.empty()) m.texture = MakeTexture(recipe.texture);
    if (!recipe.picture.empty()) m.texture = ReadPicture(recipe.picture, label, contentFolder);
    return m;
}

// The pointer leads to a heap object the library owns, so adding further names does not move it.
// `error` is overwritten on every call that returns, and is empty after a success.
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
                // A name with a slash is refused, so recipes are found only directly in the
                // materials folder.
                if (name.find('/') != std::string::npos || !std::filesystem::exists(file))
                    throw ContentError("material '" + name + "': no recipe " + file.string());
                e.material = std::make_unique<Material>(Build(ReadRecipe<MaterialRecipe>(file), file.string(), folder_));
            }
            e.material->name = name;
        } catch (const ContentError& x) {
            // The throw comes before e.material is assigned, so the entry keeps a null pointer
            // beside its message, and later calls return both.
            e.error = x.what();
        }
        it = materials_.emplace(name, std::move(e)).first;
    }
    error = it->second.error;
    return it->second.material.get();
}

} // namespace pt
