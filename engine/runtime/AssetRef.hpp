#pragma once
// Content names of assets (sounds, clips, materials, sprites, meshes, templates). Content sets
// them by name; the service that uses one resolves the name (once, then cached by the service).
#include <string>

namespace pt {

template <class Kind>
struct AssetRef {
    std::string name;
    AssetRef() = default;
    AssetRef(std::string n) : name(std::move(n)) {}  // NOLINT: a name converts to its reference
    AssetRef(const char* n) : name(n) {}              // NOLINT
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const AssetRef&) const = default;
};

struct SoundKind { static constexpr const char* kName = "sound"; };
struct ClipKind { static constexpr const char* kName = "animation clip"; };
struct MaterialKind { static constexpr const char* kName = "material"; };
struct SpriteKind { static constexpr const char* kName = "sprite"; };
struct MeshKind { static constexpr const char* kName = "mesh"; };
struct ModelKind { static constexpr const char* kName = "model"; };
struct TemplateKind { static constexpr const char* kName = "template"; };

using SoundRef = AssetRef<SoundKind>;
using ClipRef = AssetRef<ClipKind>;
using MaterialRef = AssetRef<MaterialKind>;
using SpriteRef = AssetRef<SpriteKind>;
using MeshRef = AssetRef<MeshKind>;
using TemplateRef = AssetRef<TemplateKind>;
using ModelRef = AssetRef<ModelKind>;

} // namespace pt
