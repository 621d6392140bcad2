#pragma once
// The stand-in video as the player sees it: a full-screen UI overlay above everything, built when
// the device's card opens and taken away when it ends. It plays a short reel of the game's own
// scenes (a coloured shot with its caption and a paw crossing it), a bar of the time played, and
// its own close button, which ends the card early. The backdrop takes every press, so nothing of
// the game underneath is pressed while the video plays. It is kept across scene loads: a video
// plays on over whatever the game does.
#include "engine/runtime/Handle.hpp"

namespace pt {

class Scene;
class VideoCard;
class Image;
class Text;
class RectTransform;

class VideoCardView {
public:
    static constexpr int kShots = 4;

    VideoCardView(Scene& scene, VideoCard& card) : scene_(scene), card_(card) {}

    // Follows the card: builds the overlay when it opened, moves the reel along, removes the
    // overlay when the card has ended.
    void Sync();
    // The overlay's root object; empty while no video plays.
    ObjectHandle root() const { return root_; }
    // The shot shown now (0..kShots-1).
    int shot() const { return shot_; }

private:
    void Build();
    void Show(float progress);

    Scene& scene_;
    VideoCard& card_;
    ObjectHandle root_;
    Ref<Image> frame_;
    Ref<Text> caption_;
    Ref<Text> countdown_;
    Ref<Image> bar_;
    Ref<RectTransform> paw_;
    int shot_ = 0;
};

} // namespace pt
