#pragma once
// The clip player (legacy mode) on a model object: plays or cross-fades named clips, each with
// its own layer and playback speed. A clip on a higher layer plays over the lower ones while it
// runs; a one-shot clip stops at its end, and the layers below show again.
//
// Play and CrossFade act on the clip's layer only: Play stops the other clips of that layer at
// once, CrossFade fades them out while the new one fades in. Neither restarts a clip that is
// already playing (a caller may ask for the same clip every frame); a finished one-shot starts
// again from its beginning.
//
// A clip is found by name once and reached by id after: code that plays or paces a clip every
// frame keeps a ClipPlayerClip (which finds its id on first use with a player).
//
// `clips` lists the clips content gives the model (names in the clip library); a name not listed
// is looked up in the library too. A name the library does not know plays without moving
// anything, reported once on the log. The pose is written in the late update, in game time
// scaled by each clip's speed; at time scale 0 nothing moves and no event fires.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/PoseMixer.hpp"
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class ClipPlayer : public Component {
public:
    static constexpr float kDefaultFade = 0.3f;

    // ---- content fields
    std::vector<ClipRef> clips;   // the model's clips
    ClipRef clip;                 // played when the player starts; empty = none
    ObjectHandle eventTarget;     // where animation events call their operation; empty = this object

    static void Describe(TypeBuilder<ClipPlayer>& t);

    // ---- operations
    // The id of a clip, made (and its tracks bound) on first use; ids stay for the player's life.
    int ClipId(std::string_view clipName);
    void Play(int id);
    void CrossFade(int id, float fade = kDefaultFade);
    void SetLayer(int id, int layer);
    void SetSpeed(int id, float speed);
    // By name: one look-up, then as by id.
    void Play(std::string_view clipName) { Play(ClipId(clipName)); }
    void CrossFade(std::string_view clipName, float fade = kDefaultFade) { CrossFade(ClipId(clipName), fade); }
    void SetLayer(std::string_view clipName, int layer) { SetLayer(ClipId(clipName), layer); }
    void SetSpeed(std::string_view clipName, float speed) { SetSpeed(ClipId(clipName), speed); }
    void Stop(std::string_view clipName);
    void Stop();
    // Playing: started and not yet stopped (a clip fading out counts until its weight reaches 0).
    bool IsPlaying(std::string_view clipName) const;

    // Queries for tests and tools; defaults (layer 0, speed 1, weight 0) for an unknown clip.
    int layer(std::string_view clipName) const;
    float speed(std::string_view clipName) const;
    float weight(std::string_view clipName) const;
    float time(std::string_view clipName) const;
    const PoseMixer& mixer() const { return mixer_; }

    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;

private:
    void PlayOp(std::string name) { Play(name); }
    void CrossFadeOp(std::string name) { CrossFade(name); }
    void StopOp() { Stop(); }
    ClipInstance& At(int id) { return mixer_.instances()[static_cast<size_t>(id)]; }
    void FireEvent(const ClipInstance& c, const ClipEvent& e);
    void Bind();

    PoseMixer mixer_;
    bool bound_ = false;
    std::vector<std::string> reported_;
};

// A clip that code plays or paces every frame, named once: its id is found the first time it is
// used with a clip player and used after.
class ClipPlayerClip {
public:
    ClipPlayerClip() = default;
    explicit ClipPlayerClip(std::string name) : name_(std::move(name)) {}
    int Id(ClipPlayer& player) {
        if (&player != for_) {
            for_ = &player;
            id_ = player.ClipId(name_);
        }
        return id_;
    }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    const ClipPlayer* for_ = nullptr;
    int id_ = -1;
};

} // namespace pt
