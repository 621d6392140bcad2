// The settings panel's credits, read from the content's credits.txt when the panel is made: each
// pack on its line, and a broken file named with its line.
#include <gtest/gtest.h>

#include "engine/ui/Text.hpp"
#include "game/menus/SettingsPanel.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// One settings scene serves all the tests here, which differ in the credits.txt they put beside
// it. Loading the scene makes the panel read that file, and the tests then compare the label's
// text and the log without running a frame. All five text fields point at the same Label, so the
// credits can be read back only because they are the last text written to it.
const char* kScene = R"({"objects": [
  {"name": "Panel", "active": false},
  {"name": "Ask", "active": false},
  {"name": "Chart", "active": false},
  {"name": "Thanks", "active": false},
  {"name": "Label", "components": [{"type": "Text"}]},
  {"name": "Settings", "components": [
    {"type": "SettingsPanel", "Panel": "Panel", "ConfirmReset": "Ask", "Controls": "Chart", "Credits": "Thanks",
     "MusicVolumeText": "Label", "SoundVolumeText": "Label", "MusicText": "Label", "FullscreenText": "Label",
     "CreditsText": "Label"},
    {"type": "AudioSource", "playOnAwake": false}]}]})";

std::string Credits(test::World& w) { return w->Find("Label")->Get<Text>()->text; }

TEST(SettingsCredits, EveryPackLineIsShownWithItsAuthorAndLicence) {
    test::ContentFolder content;
    content.Write("scenes/S.json", kScene);
    content.Write("credits.txt", "# what | pack | author | licence | folders\n\nthe hen | Farm Pack | Someone | CC0 1.0 | models/farm\n"
                                 "text |  A Font  | Type Folk | OFL |\n");
    test::World w(content.path());
    w.Load("S");
    EXPECT_EQ(Credits(w), "the hen: Farm Pack by Someone, CC0 1.0\ntext: A Font by Type Folk, OFL\n\n"
                          "Sounds, props and textures are made by the game itself.");
    EXPECT_TRUE(w.log().Entries().empty());
}

TEST(SettingsCredits, ABrokenLineIsNamedAndTheRestStillShown) {
    test::ContentFolder content;
    content.Write("scenes/S.json", kScene);
    // The first line has three bars, so its licence is empty and the folders field is absent; the
    // second is complete.
    content.Write("credits.txt", "the hen | Farm Pack | Someone |\nthe rat | Pests | Someone | CC0 1.0 | models/pests\n");
    test::World w(content.path());
    w.Load("S");
    // An assertion rather than an expectation, because the next line indexes the first entry.
    ASSERT_EQ(w.log().Entries().size(), 1u);
    EXPECT_EQ(w.log().Entries()[0].text, "credits.txt:1: expected 'what | pack | author | licence | folders'");
    EXPECT_NE(Credits(w).find("the rat: Pests by Someone, CC0 1.0"), std::string::npos);
}

// No credits.txt is written, so the message carries the file name without a line number.
TEST(SettingsCredits, AMissingFileIsNamed) {
    test::ContentFolder content;
    content.Write("scenes/S.json", kScene);
    test::World w(content.path());
    w.Load("S");
    ASSERT_EQ(w.log().Entries().size(), 1u);
    EXPECT_EQ(w.log().Entries()[0].text, "credits.txt: the credits file is missing from the content folder");
}

} // namespace
} // namespace pt
