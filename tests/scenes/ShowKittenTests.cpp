// The kittens that only show looks (the yard's line-up, the shop's turntable) stand still when the
// attack buttons are pressed: only the kitten the player steers bites and pounces, and nothing is
// logged as an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/input/Input.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/runtime/Object.hpp"
#include "game/player/AttackBehaviour.hpp"
#include "support/World.hpp"

namespace pt::test {
namespace {

struct ShowCase {
    const char* scene;
    std::vector<std::string> shown;  // kittens that only show looks
    const char* steered;             // the kitten the player steers, or "" when the scene has none
};

class ShowKittens : public ::testing::TestWithParam<ShowCase> {
protected:
    World w;
    void Press(const char* button) {
        w->input().SetButton(button, true);
        w.Frames(1);
        w->input().SetButton(button, false);
        w.Frames(1);
    }
};

TEST_P(ShowKittens, StandStillWhenTheAttackButtonsArePressed) {
    const ShowCase& c = GetParam();
    w.Load(c.scene);
    w.Frames(2);
    std::vector<ObjectHandle> show;
    for (const std::string& path : c.shown) {
        Object* k = w->Find(path);
        ASSERT_NE(k, nullptr) << path;
        ASSERT_NE(k->Get<AttackBehaviour>(), nullptr) << path << " is a kitten with the attacks";
        show.push_back(k->handle());
    }
    Object* steered = *c.steered ? w->Find(c.steered) : nullptr;

    Press("Fire1");
    for (const ObjectHandle& k : show) EXPECT_FALSE(k->Get<AttackBehaviour>()->attack) << k->Path() << " bit";
    if (steered) {
        EXPECT_TRUE(steered->Get<AttackBehaviour>()->attack) << "the steered kitten bites";
    }
    w.Seconds(1.5);
    Press("Fire2");
    for (const ObjectHandle& k : show) EXPECT_FALSE(k->Get<AttackBehaviour>()->attack) << k->Path() << " pounced";
    w.Seconds(1.5);

    for (const ObjectHandle& k : show) {
        for (const PlayRecord& p : w->audio().plays())
            EXPECT_NE(p.sourcePath, k->Path()) << k->Path() << " played " << p.sound;
    }
    if (!steered) {
        EXPECT_EQ(w->Find("Pounce"), nullptr) << "no bolt where no kitten is steered";
    }
    w.ExpectNoErrors();
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShowKittens,
                         ::testing::Values(ShowCase{"KittenYard", {"Lineup/Calico", "Lineup/Tuxedo", "Lineup/Siamese"}, "Kitten"},
                                           ShowCase{"Inapp", {"Stage/Turntable/Kitten"}, ""}),
                         [](const auto& info) { return std::string(info.param.scene); });

} // namespace
} // namespace pt::test
