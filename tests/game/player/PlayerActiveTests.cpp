// Dressing the kitten from the stored looks: the body texture on child 6 of the model, one hat,
// the pieces of one sock set, the kitten shown and both mainModel references set; and OnMesh's
// delayed reveal; a model that should look like the kitten but cannot.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/player/PlayerActive.hpp"
#include "game/player/PlayerAnimationC.hpp"
#include "game/player/PlayerInputControllerC.hpp"
#include "support/World.hpp"

namespace pt::test {
namespace {

// Step length for the frames run below, and the tolerance for the time at which OnMesh plays its
// sound.
constexpr float kFrame = 1.0f / 60.0f;

// A hidden kitten whose model has seven children (the seventh the body) with three hats and three
// sock sets (four pieces, none, two) under them, and a controller with PlayerActive, written as
// level content writes them (PlayerHat is set by content only).
const char* kWardrobeScene = R"({"objects": [
  {"name": "Kitten", "active": false, "components": [{"type": "PlayerInputControllerC"}, {"type": "PlayerAnimationC"}],
   "children": [{"name": "Model", "children": [
     {"name": "Head", "children": [{"name": "Hat0", "active": false}, {"name": "Hat1", "active": false},
                                   {"name": "Hat2", "active": false}]},
     {"name": "Tail"},
     {"name": "LegFL", "children": [{"name": "SockA", "active": false}, {"name": "SockC", "active": false}]},
     {"name": "LegFR", "children": [{"name": "SockA", "active": false}, {"name": "SockC", "active": false}]},
     {"name": "LegBL", "children": [{"name": "SockA", "active": false}]},
     {"name": "LegBR", "children": [{"name": "SockA", "active": false}]},
     {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "capsule", "material": "kitten_snow"}]}]}]},
  {"name": "Controller", "components": [{"type": "PlayerActive",
     "Player": "Kitten",
     "PlayerModel": ["Kitten/Model"],
     "PlayerMaterial": ["kitten_ginger", "kitten_black", "kitten_calico"],
     "playersock": [
       {"PlayerSockItems": ["Kitten/Model/LegFL/SockA", "Kitten/Model/LegFR/SockA", "Kitten/Model/LegBL/SockA",
                            "Kitten/Model/LegBR/SockA"]},
       {"PlayerSockItems": []},
       {"PlayerSockItems": ["Kitten/Model/LegFL/SockC", "Kitten/Model/LegFR/SockC"]}],
     "PlayerHat": ["Kitten/Model/Head/Hat0", "Kitten/Model/Head/Hat1", "Kitten/Model/Head/Hat2"]}]}
]})";

// Builds a content folder with the scene and its coats, stores the choices, loads the scene and
// runs one frame, so each test starts with the kitten already dressed. The three arguments are
// indices into PlayerMaterial, PlayerHat and playersock, in that order.
struct Wardrobe {
    // A negative choice leaves that key unwritten.
    Wardrobe(int texture, int hat, int socks) {
        content.Write("scenes/Wardrobe.json", kWardrobeScene);
        // Three of these are the coats PlayerActive can choose. The fourth, kitten_snow, is the
        // one the scene puts on the body, so seeing it later means that no coat was applied.
        for (const char* coat : {"kitten_black", "kitten_calico", "kitten_ginger", "kitten_snow"})
            content.CopyFromGame(std::string("materials/") + coat + ".json");
        // The choices have to be in the store before the scene loads and runs, because
        // PlayerActive reads them once at its start; written later they would have no effect on
        // this kitten.
        ProgressStore store(world->store());
        if (texture >= 0) store.WriteInt(StoreKeys::SelectedObject(0), texture);
        if (hat >= 0) store.WriteInt(StoreKeys::SelectedObject(1), hat);
        if (socks >= 0) store.WriteInt(StoreKeys::SelectedObject(2), socks);
        world.Load("Wardrobe");
        // One frame lets the components start, which is when the kitten gets dressed.
        world.Frames(1, kFrame);
    }
    // The callers use the result without a check, so a path that is not in the scene must not be
    // passed.
    Object* at(const std::string& path) { return world->Find(path); }
    std::string material() { return at("Kitten/Model/Body")->Get<MeshRenderer>()->material().name; }
    std::vector<std::string> ShownHats() { return ShownUnder({"Head/Hat0", "Head/Hat1", "Head/Hat2"}); }
    // Lists the pieces of both sock sets that have any, so a piece shown from the wrong set
    // appears in the result and fails the comparison.
    std::vector<std::string> ShownSocks() {
        return ShownUnder({"LegFL/SockA", "LegFR/SockA", "LegBL/SockA", "LegBR/SockA", "LegFL/SockC", "LegFR/SockC"});
    }
    // Returns the shown paths in the order given, which is the order the expected lists must use.
    // It reads each object's own active flag, so a hidden parent would not make a piece count as
    // hidden.
    std::vector<std::string> ShownUnder(const std::vector<std::string>& paths) {
        std::vector<std::string> out;
        for (const auto& p : paths)
            if (at("Kitten/Model/" + p)->activeSelf()) out.push_back(p);
        return out;
    }

    // Must stay declared before world: members are initialised in declaration order and world's
    // initialiser calls content.path(). Destruction runs the other way, so the folder also
    // outlives the world.
    ContentFolder content;
    World world{content.path()};
};

using Names = std::vector<std::string>;

// With none of the three keys written, each choice reads as 0: the ginger coat, Hat0 and the set
// of SockA pieces.
TEST(PlayerActive, FreshStoreWearsTheFirstOfEverything) {
    Wardrobe w(-1, -1, -1);
    auto* active = w.at("Controller")->Get<PlayerActive>();
    EXPECT_EQ(active->ID, 0);
    EXPECT_EQ(active->HatNo, 0);
    EXPECT_EQ(active->SockNo, 0);
    EXPECT_EQ(w.material(), "kitten_ginger");
    EXPECT_EQ(w.ShownHats(), Names{"Head/Hat0"});
    EXPECT_EQ(w.ShownSocks(), (Names{"LegFL/SockA", "LegFR/SockA", "LegBL/SockA", "LegBR/SockA"}))
        << "a set of four pieces shows all four";
}

TEST(PlayerActive, StoredHatTwoShowsTheThirdHatAlone) {
    // Index 2 is the last entry of each list, and the third sock set has only two pieces, on the
    // front legs.
    Wardrobe w(2, 2, 2);
    EXPECT_EQ(w.ShownHats(), Names{"Head/Hat2"});
    EXPECT_EQ(w.material(), "kitten_calico");
    EXPECT_EQ(w.ShownSocks(), (Names{"LegFL/SockC", "LegFR/SockC"}));
}

// Index 1 is a valid entry whose list of pieces is empty, unlike an index past the end, which a
// later test covers.
TEST(PlayerActive, SockSetWithoutPiecesShowsNone) {
    Wardrobe w(1, 1, 1);
    EXPECT_TRUE(w.ShownSocks().empty());
    EXPECT_EQ(w.material(), "kitten_black");
}

TEST(PlayerActive, ShowsTheKittenAndPointsBothComponentsAtTheModel) {
    Wardrobe w(0, 0, 0);
    Object* kitten = w.at("Kitten");
    Object* model = w.at("Kitten/Model");
    EXPECT_TRUE(kitten->activeSelf());
    // The scene sets neither mainModel and saves the kitten as inactive, so both references and
    // the active flag must come from PlayerActive.
    EXPECT_EQ(kitten->Get<PlayerInputControllerC>()->mainModel.Get(), model);
    EXPECT_EQ(kitten->Get<PlayerAnimationC>()->mainModel.Get(), model);
    auto* active = w.at("Controller")->Get<PlayerActive>();
    EXPECT_EQ(active->ActivePlayer(), model);
}

TEST(PlayerActive, ChoiceBeyondTheListsIsNamedAndTheRestStillApplies) {
    // Only the hat index fits its list of three. It sits between two bad choices, so the test also
    // shows that a bad coat does not keep the hat from being put on.
    Wardrobe w(7, 1, 9);  // a store from a shop with more items than this scene lists
    EXPECT_EQ(w.material(), "kitten_snow") << "the scene's own texture stays";
    EXPECT_EQ(w.ShownHats(), Names{"Head/Hat1"});
    EXPECT_TRUE(w.ShownSocks().empty());
    EXPECT_TRUE(w.at("Kitten")->activeSelf());
    EXPECT_TRUE(w.world.log().HasFragment("PlayerMaterial has no entry 7 (it has 3)"));
    EXPECT_TRUE(w.world.log().HasFragment("playersock has no entry 9 (it has 3)"));
}

TEST(PlayerActive, ReadsTheStoreOnceAtStart) {
    Wardrobe w(0, 0, 0);
    // Writes through a second ProgressStore on the same world store, after the kitten has been
    // dressed with hat 0.
    ProgressStore(w.world->store()).WriteInt(StoreKeys::SelectedObject(1), 2);
    w.world.Frames(5, kFrame);
    EXPECT_EQ(w.ShownHats(), Names{"Head/Hat0"}) << "a shop choice shows in the next level";
}

// Returns the text of a sound's JSON from the game's default content folder, or an empty string if
// the file cannot be opened.
std::string ReadSound(const std::string& name) {
    std::ifstream in(ContentLibrary::DefaultFolder() / "sounds" / (name + ".json"));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LooksLikeKitten, AnObjectWithoutAModelRendererIsNamedOnce) {
    ContentFolder content;
    content.Write("scenes/Basket.json", R"({"objects": [
      {"name": "Kitten"},
      {"name": "Plain", "components": [{"type": "LooksLikeKitten", "Kitten": "Kitten"}]}]})");
    World world(content.path());
    world.Load("Basket");
    world.Frames(3, kFrame);
    // Three frames have run by now, so a component that complained in every frame would give a
    // count above 1.
    EXPECT_EQ(world.log().Count("LooksLikeKitten on 'Plain': its object has no model renderer"), 1) << "named once";
}

TEST(OnMesh, RevealsTheTargetWithItsSoundAfterTheWait) {
    ContentFolder content;
    content.Write("scenes/Gift.json", R"({"objects": [
      {"name": "Gift", "components": [{"type": "MeshRenderer", "mesh": "box", "enabled": false}]},
      {"name": "Revealer", "components": [{"type": "AudioSource", "playOnAwake": false},
                                          {"type": "OnMesh", "Target": "Gift", "MeshOnSound": "pop", "WaitTime": 1.5}]}]})");
    // The world reads from the test's own folder, so the game's definition of the sound is copied
    // there before the scene loads.
    content.Write("sounds/pop.json", ReadSound("pop"));
    World world(content.path());
    world.Load("Gift");
    auto* mesh = world->Find("Gift")->Get<MeshRenderer>();
    // The checks fall on both sides of WaitTime: 1.4 s is before 1.5 s, and 1.4 + 0.2 = 1.6 s is
    // after it. Mesh and sound are tested at both points, so neither may come early.
    world.Seconds(1.4);
    EXPECT_FALSE(mesh->enabled());
    EXPECT_TRUE(world->audio().PlaysOf("pop").empty());
    world.Seconds(0.2);
    EXPECT_TRUE(mesh->enabled());
    auto plays = world->audio().PlaysOf("pop");
    // An assertion rather than an expectation, because the lines below index plays[0] and must not
    // run on an empty list.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FLOAT_EQ(plays[0].volume, 1);
    // The sound comes from the object that carries OnMesh and the AudioSource, not from the
    // revealed Gift.
    EXPECT_EQ(plays[0].sourcePath, "Revealer");
    // The wait can only end on a frame, so the play may come up to one frame after 1.5 s, at about
    // 1.517 s; the extra 1e-6 allows for rounding.
    EXPECT_NEAR(plays[0].time, 1.5, kFrame + 1e-6);
}

}  // namespace
}  // namespace pt::test
