// The kitten and the creatures collide: run straight at a chicken of levels 9 and 13 for a few
// seconds (it backs away at 2 m/s, the kitten walks at 6), the kitten catches up with it and keeps
// its head out of it at ground level, never running into it nor climbing over its back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/scenes/PlayLevelFixture.hpp"

namespace pt::test {
namespace {

struct ChickenCase {
    int level;
    const char* chicken;  // below the level's root
    friend void PrintTo(const ChickenCase& c, std::ostream* os) { *os << "level " << c.level << " " << c.chicken; }
};

class KittenMeetsChicken : public PlayLevelTest, public ::testing::WithParamInterface<ChickenCase> {};

TEST_P(KittenMeetsChicken, KittenRunsIntoTheChickenAndNotThroughIt) {
    const ChickenCase& c = GetParam();
    Begin(c.level);
    Object& chicken = find(LevelRoot() + c.chicken);
    // Kitten and chicken capsules, radii 0.3 and 0.16, and the room the kitten keeps from other
    // characters (0.2: its head reaches 0.53 m ahead of its middle), less a little give.
    constexpr float kTouching = 0.3f + 0.16f + 0.2f - 0.03f;
    float nearest = 1e9f;
    bool overlapped = false, climbed = false;
    Steer([&] { return chicken.transform.position(); },
          [&] {
              Vec3 d = chicken.transform.position() - at();
              float apart = std::sqrt(d.x * d.x + d.z * d.z);
              nearest = std::min(nearest, apart);
              overlapped = overlapped || apart < kTouching;
              climbed = climbed || at().y > 0.1f;
              return overlapped || climbed;
          },
          8);
    EXPECT_FALSE(overlapped) << "the kitten ran into the chicken: " << nearest << " m apart";
    EXPECT_FALSE(climbed) << "the kitten climbed the chicken's back: " << Str(at());
    EXPECT_LT(nearest, 0.85f) << "the kitten caught up with the chicken";
    EXPECT_TRUE(chicken.activeInHierarchy());
    ExpectQuietLog();
}

INSTANTIATE_TEST_SUITE_P(Hunts, KittenMeetsChicken,
                         ::testing::Values(ChickenCase{9, "Chicken"}, ChickenCase{13, "Chicken1"}, ChickenCase{13, "Chicken2"}));

}  // namespace
}  // namespace pt::test
