// The shop drawn offscreen: the preview kitten wears the coat being browsed, no two looks of a
// category are drawn alike, and the video offer is drawn over the shop when coins run short. The
// pictures are kept in the build folder (screenshots/Inapp_*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "game/menus/InAppPurchase.hpp"
#include "game/player/RotateCamera.hpp"
#include "support/OffscreenPicture.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

constexpr int kWidth = 640, kHeight = 360;

using test::MeanAround;

// The shop drawn offscreen, its turntable held still.
class InappPicture : public ::testing::Test {
protected:
    // Loads the shop with the turntable stopped at `yaw` degrees.
    void OpenShop(float yaw) {
        std::string error;
        ASSERT_TRUE(picture.Open(w.scene(), error)) << "cannot draw offscreen on this machine: " << error << test::kOffscreenNeeds;
        w.Load("Inapp");
        Object* turntable = w->Find("Stage/Turntable");
        turntable->Get<RotateCamera>()->speed = 0;
        turntable->transform.SetLocalEulerAngles({0, yaw, 0});
    }

    test::OffscreenPicture picture{kWidth, kHeight};
    test::World w;  // goes first: its GL objects go while the picture's context is still there
};

TEST_F(InappPicture, ThePreviewWearsTheBrowsedCoatAndTheOfferCoversTheShop) {
    // The kitten's left flank to the camera, so one screen point stays on the body in every
    // picture.
    ASSERT_NO_FATAL_FAILURE(OpenShop(70));
    auto shoot = [&](const std::string& name) {
        w.Frames(2);
        return picture.Take("Inapp_" + name);
    };
    auto press = [&](const char* path) { w->Find(path)->Get<Button>()->Click(); };

    Bitmap ginger = shoot("ginger");
    Camera* camera = w->renderer().ActiveCamera();
    ASSERT_EQ(camera, w->Find("MainCamera")->Get<Camera>());
    Vec3 flank = camera->WorldToScreen(
        w->Find("Stage/Turntable/Kitten/Model")->transform.TransformPoint({-0.17f, 0.4f, -0.08f}), kWidth, kHeight);
    ASSERT_GT(flank.z, 0) << "in front of the camera";
    ASSERT_GT(flank.x, 0);
    ASSERT_LT(flank.x, kWidth);
    Color g = MeanAround(ginger, flank);
    EXPECT_GT(g.r, g.b + 0.2f) << "the first coat is ginger";

    press("ShopCanvas/Next");
    press("ShopCanvas/Next");  // the black coat
    Bitmap black = shoot("black");
    Color k = MeanAround(black, flank);
    EXPECT_LT(k.r + k.g + k.b, (g.r + g.g + g.b) / 2) << "the black coat is dark where the ginger one was";

    Vec3 centre{kWidth / 2.0f, kHeight / 2.0f, 1};
    press("ShopCanvas/Unlock");  // 500 coins, none in the store
    Bitmap offer = shoot("offer");
    Color before = MeanAround(black, centre), after = MeanAround(offer, centre);
    EXPECT_GT(after.b, after.r + 0.05f) << "the offer's slate panel in the middle of the screen";
    EXPECT_GT(std::abs(after.r - before.r) + std::abs(after.g - before.g) + std::abs(after.b - before.b), 0.1f);
}

// The screen rectangle over a box of the model's own space.
struct ScreenBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

ScreenBox BoxOnScreen(const Camera& camera, const Object& model, Vec3 lo, Vec3 hi) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int corner = 0; corner < 8; ++corner) {
        Vec3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        Vec3 s = camera.WorldToScreen(model.transform.TransformPoint(p), kWidth, kHeight);
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    auto clampTo = [](float v, int n) { return std::clamp(static_cast<int>(v), 0, n - 1); };
    return {clampTo(x0, kWidth), clampTo(y0, kHeight), clampTo(x1, kWidth), clampTo(y1, kHeight)};
}

// How many pixels of the box two pictures draw in clearly other colours: a change of cream to
// white or of one lighting to the next stays under the bar, ginger to white or a hat over fur
// does not.
int PixelsClearlyApart(const Bitmap& a, const Bitmap& b, const ScreenBox& box) {
    int apart = 0;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            Color p = a.At(x, y), q = b.At(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.45f) ++apart;
        }
    return apart;
}

struct LookCategory {
    ObjectType type;
    Vec3 lo, hi;  // the part of the model the looks dress, in the model's metres
};

// Two looks read as two when at least this share of the box they dress is drawn clearly apart:
// the smallest, the bow against no hat, changes about one per cent of the head's box (seen from
// the kitten's left, with a little of its face).
constexpr float kShareApart = 0.0075f;

TEST_F(InappPicture, NoTwoLooksOfACategoryAreDrawnAlike) {
    // The kitten's left flank and a little of its face to the camera, its idle stopped too,
    // so only the look changes from one picture to the next.
    ASSERT_NO_FATAL_FAILURE(OpenShop(50));
    w.Frames(1);
    w->Find("Stage/Turntable/Kitten/Model")->Get<ClipPlayer>()->SetEnabled(false);
    InAppPurchase& shop = *InAppPurchase::instance;
    const Object& model = *w->Find("Stage/Turntable/Kitten/Model");
    const Camera& camera = *w->renderer().ActiveCamera();
    // The preview wears the first look of every category but the one looked at.
    auto wear = [&](ObjectType type, int index) {
        if (type == ObjectType::Texture) return shop.SetPreviewBody(index);
        for (int i = 0; i < shop.ItemCount(type); ++i) shop.ShowItem(type, i, i == index);
    };
    const LookCategory categories[] = {
        {ObjectType::Texture, {-0.12f, 0.0f, -0.5f}, {0.12f, 0.7f, 0.5f}},
        {ObjectType::Hat, {-0.12f, 0.42f, 0.2f}, {0.12f, 0.75f, 0.55f}},
        {ObjectType::Sock, {-0.12f, 0.0f, -0.4f}, {0.12f, 0.16f, 0.35f}},
    };
    for (const LookCategory& c : categories) {
        const std::string category(ObjectTypeName(c.type));
        ScreenBox box = BoxOnScreen(camera, model, c.lo, c.hi);
        const int atLeast = static_cast<int>(kShareApart * static_cast<float>((box.x1 - box.x0 + 1) * (box.y1 - box.y0 + 1)));
        ASSERT_GT(atLeast, 10) << category << ": the box is on screen";
        std::vector<Bitmap> pictures;
        for (int i = 0; i < shop.ItemCount(c.type); ++i) {
            wear(c.type, i);
            w.Frames(2);
            pictures.push_back(picture.Take("Inapp_" + category + std::to_string(i)));
        }
        wear(c.type, 0);
        for (size_t i = 0; i < pictures.size(); ++i)
            for (size_t j = i + 1; j < pictures.size(); ++j) {
                int apart = PixelsClearlyApart(pictures[i], pictures[j], box);
                EXPECT_GE(apart, atLeast) << category << " " << i << " and " << j << " are drawn alike";
            }
    }
}

}  // namespace
}  // namespace pt
