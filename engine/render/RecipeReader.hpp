#pragma once
// Reads an asset recipe (a small JSON file under content/materials/ or content/meshes/) into a
// record with a Describe table, so recipes get the same field checks and messages as scenes. A
// bad recipe throws ContentError naming the file and the field.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/content/ContentLibrary.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

// Parses text and hands the JSON to read with a context whose failures name label and field.
void ReadRecipeJson(const std::string& text, const std::string& label,
                    const std::function<void(const Json&, LoadContext&)>& read);
// The text of a recipe file; throws ContentError when it cannot be read.
std::string ReadRecipeFile(const std::filesystem::path& file);

template <class R>
R ReadRecipeText(const std::string& text, const std::string& label) {
    R out{};
    ReadRecipeJson(text, label, [&](const Json& j, LoadContext& c) { FieldCodec<R>::Read(out, j, c); });
    return out;
}

template <class R>
R ReadRecipe(const std::filesystem::path& file) {
    return ReadRecipeText<R>(ReadRecipeFile(file), file.string());
}

} // namespace pt
