// A model is drawn as its pack made it: every model of every scene that has models (the fourteen
// levels, shown or hidden, the shop and the yards) is scaled evenly, so no texture is smeared and no proportion is
// off. A long hedge or fence is several evenly scaled pieces, not one model pulled out. The scale
// that counts is the one the model is drawn with, its own and every parent's together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/ModelRenderer.hpp"
#include "engine/runtime/Object.hpp"
#include "support/World.hpp"

namespace pt::test {
namespace {

// A little give for scales written to a few decimals, and for the far backdrop trees and houses,
// which are varied by a few per cent so that a row of them does not look copied.
constexpr float kMostUneven = 1.12f;

class ModelScale : public ::testing::TestWithParam<const char*> {};

TEST_P(ModelScale, EveryModelIsScaledEvenly) {
    World w;
    w.Load(GetParam());
    const auto models = w->FindAll<ModelRenderer>();
    ASSERT_FALSE(models.empty());
    for (const ModelRenderer* m : models) {
        const Vec3 s = m->object().transform.lossyScale();
        const float least = std::min({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        const float most = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        ASSERT_GT(least, 0.0f) << m->object().Path();
        EXPECT_LE(most / least, kMostUneven)
            << m->object().Path() << " draws its model " << most / least << " times as long one way as another (scale "
            << s.x << ", " << s.y << ", " << s.z << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ModelScale,
                         ::testing::Values("MainScene", "Inapp", "KittenYard", "CreatureYard", "TestModels"));

} // namespace
} // namespace pt::test
