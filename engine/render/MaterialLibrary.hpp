#pragma once
// Materials by name: recipes from content/materials/<name>.json, or "#rrggbb" / "#rrggbbaa" for a
// plain colour. Each is read and its texture made once.
//
//   {"comment": "the tabby coat",
//    "color": "#ffffff",
//    "texture": {"pattern": "stripes", "colors": ["#d89a5a", "#7a4a24"], "scale": 9,
//                "width": 0.35, "wobble": 0.15},
//    "gloss": 0.1, "unlit": false}
//
// or with a picture in place of the texture recipe (icons, level pictures):
//
//   {"picture": "icons/kenney-game-icons/pause.png", "unlit": true}
//
// The colour multiplies the texture; an alpha below 1 draws the material see-through. `gloss`
// (0..1) adds a sun highlight; `unlit` materials ignore the light (signs, sky props). A picture is
// a PNG named relative to the content folder (no absolute path, no "..").
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/render/ProceduralTexture.hpp"

namespace pt {

struct MaterialRecipe {
    std::string comment;
    Color color = Color::White();
    TextureRecipe texture;
    std::string picture;
    float gloss = 0;
    bool unlit = false;
    static void Describe(TypeBuilder<MaterialRecipe>& t);
};

struct Material {
    std::string name;
    Color color = Color::White();
    Bitmap texture;  // empty: untextured
    float gloss = 0;
    bool unlit = false;
    bool transparent() const { return color.a < 0.999f; }
};

class MaterialLibrary {
public:
    explicit MaterialLibrary(std::filesystem::path contentFolder);

    // The material of that name, or nullptr and a message naming the file and field; a name is
    // looked up once. The empty name is plain white.
    const Material* Get(const std::string& name, std::string& error);

    // Makes a material from a recipe, its picture read from under contentFolder; throws
    // ContentError (label names the file).
    static Material Build(const MaterialRecipe& recipe, const std::string& label,
                          const std::filesystem::path& contentFolder = {});

private:
    struct Entry {
        std::unique_ptr<Material> material;
        std::string error;
    };
    std::filesystem::path folder_;
    std::map<std::string, Entry, std::less<>> materials_;
};

} // namespace pt
