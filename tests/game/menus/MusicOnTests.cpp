// The surviving music object on scenes of its own: the first copy is kept, a later one goes
// before its audio source starts, and once the kept one is removed the next copy takes over.
#include <gtest/gtest.h>


#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "game/menus/MusicOn.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

class MusicOnTest : public ::testing::Test {
protected:
    void SetUp() override {
        content_.CopyFromGame("sounds/music.json");
        content_.Write("scenes/WithMusic.json", R"({"objects": [{"name": "Music", "components": [
            {"type": "MusicOn"}, {"type": "AudioSource", "clip": "music", "loop": true}]}]})");
        content_.Write("scenes/Other.json", R"({"objects": [{"name": "Something"}]})");
        world_ = std::make_unique<test::World>(content_.path());
    }
    test::World& w() { return *world_; }
    size_t MusicStarts() { return w()->audio().PlaysOf("music").size(); }

    test::ContentFolder content_;
    std::unique_ptr<test::World> world_;
};

TEST_F(MusicOnTest, TheFirstCopyIsKeptAndALaterOneGoesWithoutASound) {
    w().Load("WithMusic");
    MusicOn* first = MusicOn::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->object().keptAcrossLoads());
    w().Load("Other");
    EXPECT_EQ(MusicOn::Instance(), first);
    w().Load("WithMusic");
    w().Frames(1);
    EXPECT_EQ(w()->FindAll<MusicOn>().size(), 1u);
    EXPECT_EQ(MusicOn::Instance(), first);
    EXPECT_EQ(MusicStarts(), 1u);
    EXPECT_TRUE(first->object().Get<AudioSource>()->isPlaying());
}

TEST_F(MusicOnTest, OnceTheKeptMusicIsRemovedTheNextCopyTakesOver) {
    w().Load("WithMusic");
    w()->Remove(&MusicOn::Instance()->object());
    w().Frames(1);
    EXPECT_EQ(MusicOn::Instance(), nullptr);
    w().Load("WithMusic");
    ASSERT_NE(MusicOn::Instance(), nullptr);
    EXPECT_TRUE(MusicOn::Instance()->object().keptAcrossLoads());
    EXPECT_EQ(MusicStarts(), 2u);
}

// Only a root object can be kept: music placed below one says so and brings its whole root along.
TEST_F(MusicOnTest, MusicBelowARootSaysItsWholeRootIsKept) {
    content_.Write("scenes/Nested.json", R"({"objects": [{"name": "Menu", "children": [{"name": "Music", "components": [
        {"type": "MusicOn"}, {"type": "AudioSource", "clip": "music", "loop": true}]}]}]})");
    w().Load("Nested");
    ASSERT_NE(MusicOn::Instance(), nullptr);
    EXPECT_TRUE(w().log().Has("MusicOn on 'Menu/Music' is not a root object: its whole root is kept across scene loads"));
    w().Load("Other");
    EXPECT_NE(w()->Find("Menu/Music"), nullptr);
}

} // namespace
} // namespace pt
