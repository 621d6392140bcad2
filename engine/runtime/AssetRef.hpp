#pragma once
// Content names of assets (sounds, clips, materials, sprites, meshes, templates, animator set-ups).
// Content sets them by name; the content reader checks every name against the content folder's
// catalogue while the scene is read (a scene naming an asset that is not there is refused), and
// the service that uses one loads it (once, then cached by the service).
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

enum class AssetKind { Sound, Clip, Material, Sprite, Mesh, Model, Template, AnimatorSetup, InputAxis, InputButton };

struct SoundKind { static constexpr const char* kName = "sound"; static constexpr AssetKind kKind = AssetKind::Sound; };
struct ClipKind { static constexpr const char* kName = "animation clip"; static constexpr AssetKind kKind = AssetKind::Clip; };
struct MaterialKind { static constexpr const char* kName = "material"; static constexpr AssetKind kKind = AssetKind::Material; };
struct SpriteKind { static constexpr const char* kName = "sprite"; static constexpr AssetKind kKind = AssetKind::Sprite; };
struct MeshKind { static constexpr const char* kName = "mesh"; static constexpr AssetKind kKind = AssetKind::Mesh; };
struct ModelKind { static constexpr const char* kName = "model"; static constexpr AssetKind kKind = AssetKind::Model; };
struct TemplateKind { static constexpr const char* kName = "template"; static constexpr AssetKind kKind = AssetKind::Template; };
struct AnimatorSetupKind { static constexpr const char* kName = "animator set-up"; static constexpr AssetKind kKind = AssetKind::AnimatorSetup; };

using SoundRef = AssetRef<SoundKind>;
using ClipRef = AssetRef<ClipKind>;
using MaterialRef = AssetRef<MaterialKind>;
using SpriteRef = AssetRef<SpriteKind>;
using MeshRef = AssetRef<MeshKind>;
using TemplateRef = AssetRef<TemplateKind>;
using ModelRef = AssetRef<ModelKind>;
using AnimatorSetupRef = AssetRef<AnimatorSetupKind>;
// The input's named axes and buttons are a fixed set, checked like assets.
struct InputAxisKind { static constexpr const char* kName = "input axis"; static constexpr AssetKind kKind = AssetKind::InputAxis; };
struct InputButtonKind { static constexpr const char* kName = "input button"; static constexpr AssetKind kKind = AssetKind::InputButton; };
using InputAxisRef = AssetRef<InputAxisKind>;
using InputButtonRef = AssetRef<InputButtonKind>;

} // namespace pt
