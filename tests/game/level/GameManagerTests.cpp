// The level controller's single instance and the level slots, without a level scene.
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

TEST(GameManagerSlots, SixAndEightAndNineAndElevenSwap) {
    const int slotOf[14] = {0, 1, 2, 3, 4, 5, 8, 7, 6, 11, 10, 9, 12, 13};
    for (int id = 0; id < 14; ++id) EXPECT_EQ(GameManager::SlotOf(id), slotOf[id]) << id;
    EXPECT_EQ(GameManager::SlotOf(14), 14);
}

} // namespace
} // namespace pt
