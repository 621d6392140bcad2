#pragma once
// Reads an asset recipe (a small file under content/materials/ or content/meshes/) into a
// record with a Describe table, so recipes get the same field checks and messages as scenes. A
// bad recipe throws ContentError naming the file and the field.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/runtime/ContentValue.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

// Hands the value to read with a context whose failures name label and field.
void ReadRecipeValue(const ContentValue& value, const std::string& label,
                     const std::function<void(const ContentValue&, LoadContext&)>& read);
// The text of a recipe file; throws ContentError when it cannot be read.
std::string ReadRecipeFile(const std::filesystem::path& file);

template <class R>
R ReadRecipeText(const std::string& text, const std::string& label) {
    R out{};
    auto doc = ParseContent(text, label);
    ReadRecipeValue(doc->root(), label, [&](const ContentValue& v, LoadContext& c) { FieldCodec<R>::Read(out, v, c); });
    return out;
}

template <class R>
R ReadRecipe(const std::filesystem::path& file) {
    return ReadRecipeText<R>(ReadRecipeFile(file), file.string());
}

} // namespace pt
