// The level controller's single instance, without a level scene. (The level slots come from the
// level files: tests/scenes/MainSceneLevelTests.cpp and LevelFilesTests.cpp.)
#include <gtest/gtest.h>

#include "engine/runtime/Scene.hpp"
#include "game/level/GameManager.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

TEST(GameManagerInstance, IsSetAtCreationAndClearedOnlyByItsOwner) {
    test::World w;
    Object* a = w->CreateObject("A");
    Object* b = w->CreateObject("B");
    // Disabled: these bare controllers have no level content to start with.
    auto* first = a->Add<GameManager>();
    first->SetEnabled(false);
    EXPECT_EQ(GameManager::Instance, first);
    auto* second = b->Add<GameManager>();
    second->SetEnabled(false);
    EXPECT_EQ(GameManager::Instance, second);

    w->Remove(a);
    w.Frames(1);
    EXPECT_EQ(GameManager::Instance, second) << "an older controller going does not clear the newer one";
    w->Remove(b);
    w.Frames(1);
    EXPECT_EQ(GameManager::Instance, nullptr);
}

} // namespace
} // namespace pt
