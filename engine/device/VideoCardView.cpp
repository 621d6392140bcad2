/*
 * Draws the state of a VideoCard as a UI overlay and never advances the card itself. Sync compares
 * the card with root_: it builds the overlay once, refreshes it on each call while the card is
 * open, and removes it on the first call after the card has ended. Build creates the objects and
 * keeps references to the parts that change; Show then sets those from the progress.
 */
#include "engine/device/VideoCardView.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/device/VideoCard.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace pt {

namespace {

// kReel is sized by kShots, so the two must change together: a missing row would leave a null
// caption for Show to assign.
struct Shot {
    const char* caption;
    Color color;
};
// The reel: the game's own scenes, one shot each.
const Shot kReel[VideoCardView::kShots] = {
    {"A homeless kitten on the run", Color{0.18f, 0.36f, 0.31f, 1}},
    {"Fourteen levels across the town", Color{0.55f, 0.33f, 0.18f, 1}},
    {"Hats, socks and coats in the shop", Color{0.35f, 0.22f, 0.48f, 1}},
    {"Pawtrail - play it now", Color{0.12f, 0.23f, 0.30f, 1}},
};

// Above every canvas of the game.
constexpr int kOverlayOrder = 10000;

// Anchors are fractions of the parent. Where they are equal, size is the size itself; where they
// span the parent, size is added to the span, so -80 makes the shot 80 smaller than the screen.
RectTransform* Place(Object* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
    auto* r = o->Add<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return r;
}

Text* Label(Object* o, const std::string& text, int size) {
    auto* t = o->Add<Text>();
    t->text = text;
    t->fontSize = size;
    t->bold = true;
    t->color = Color::White();
    t->alignment = TextAlignment::MiddleCenter;
    return t;
}

} // namespace

void VideoCardView::Sync() {
    if (!card_.open()) {
        if (root_) scene_.Remove(root_.Get());
        root_.Reset();
        return;
    }
    // A card opened from the last one's end callback, before the next Sync, finds root_ still set
    // and reuses the overlay.
    if (!root_) Build();
    Show(card_.progress());
}

void VideoCardView::Build() {
    Object* root = scene_.CreateObject("VideoCard");
    root->KeepAcrossLoads();
    root_ = root;
    root->Add<Canvas>()->sortOrder = kOverlayOrder;

    Object* backdrop = scene_.CreateObject("Backdrop", root);
    Place(backdrop, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    backdrop->Add<Image>()->color = Color::Black();  // takes every press

    Object* frame = scene_.CreateObject("Shot", root);
    Place(frame, {0, 0}, {1, 1}, {0, 0}, {-80, -80});
    frame_ = frame->Add<Image>();
    frame_->raycastTarget = false;

    Object* paw = scene_.CreateObject("Paw", frame);
    paw_ = Place(paw, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {90, 90});
    Image* pawImage = paw->Add<Image>();
    pawImage->sprite = "paw";
    pawImage->color = Color{1.0f, 0.85f, 0.55f, 1};
    pawImage->raycastTarget = false;

    Object* caption = scene_.CreateObject("Caption", frame);
    Place(caption, {0.5f, 0}, {0.5f, 0}, {0, 150}, {1000, 80});
    caption_ = Label(caption, "", 48);

    Object* countdown = scene_.CreateObject("Countdown", root);
    Place(countdown, {0, 1}, {0, 1}, {200, -80}, {320, 50});
    countdown_ = Label(countdown, "", 28);

    Object* bar = scene_.CreateObject("Played", root);
    Place(bar, {0, 0}, {1, 0}, {0, 60}, {-160, 14});
    bar_ = bar->Add<Image>();
    bar_->color = Color{0.95f, 0.69f, 0.29f, 1};
    bar_->raycastTarget = false;

    Object* close = scene_.CreateObject("Close", root);
    Place(close, {1, 1}, {1, 1}, {-80, -80}, {72, 72});
    close->Add<Image>()->color = Color{0.2f, 0.2f, 0.2f, 1};
    // The handler holds the card, not this view, so the card must outlive the button. A press only
    // ends the card; the overlay goes at the next Sync.
    VideoCard* card = &card_;
    close->Add<Button>()->AddClickHandler([card] { card->PressClose(); });
    Object* cross = scene_.CreateObject("Label", close);
    Place(cross, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Label(cross, "X", 40);
}

void VideoCardView::Show(float progress) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    float reel = progress * kShots;
    // At progress 0.6 the reel stands at 2.4: shot 2, 0.4 of the way through, with the paw at x =
    // -90. At progress 1 it stands at 4, past the last row, so the shot is held at 3.
    shot_ = std::min(kShots - 1, static_cast<int>(reel));
    float withinShot = reel - static_cast<float>(shot_);
    if (frame_) frame_->color = kReel[shot_].color;
    if (caption_) caption_->text = kReel[shot_].caption;
    if (paw_) paw_->anchoredPosition = {-450 + 900 * withinShot, 40 * std::sin(withinShot * 6.2831853f)};
    if (bar_) bar_->SetFillAmount(progress);
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when no time is left.
    if (countdown_) countdown_->text = "Video ends in " + std::to_string(static_cast<int>(std::ceil(card_.secondsLeft())));
}

} // namespace pt
