// Click handlers added and removed by code, and bound by name in content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Stands for a game component whose operations buttons call ("CheckPointTask", "LoadLevel").
class ClickProbe : public Component {
public:
    // Null until a test points it at its own list. The operations below dereference it unchecked,
    // so it has to be set before a click can reach a probe.
    std::vector<std::string>* calls = nullptr;
    std::string id = "p";
    void Task() { calls->push_back(id + ":Task"); }
    void Other() { calls->push_back(id + ":Other"); }
    // The one operation with a parameter. Content supplies it through "args", so [3] on a probe
    // with id "m" records "m:Pick3".
    void Pick(int level) { calls->push_back(id + ":Pick" + std::to_string(level)); }
    // Publishes the id as a field that scene content can fill in, and the three operations under
    // the strings that handlers look them up by. A handler naming anything else has nothing to
    // bind to.
    static void Describe(TypeBuilder<ClickProbe>& t) {
        t.Field("id", &ClickProbe::id);
        t.Op("Task", &ClickProbe::Task);
        t.Op("Other", &ClickProbe::Other);
        t.Op("Pick", &ClickProbe::Pick);
    }
};

class ButtonHandlers : public ::testing::Test {
protected:
    // Both probes write to the one list, so a test can check the order of calls across components.
    // The ids tell them apart: "a:Task" against "b:Task".
    void SetUp() override {
        Register<ClickProbe>(ComponentRegistry::Default(), "TestClickProbe");
        button = world->CreateObject("Button")->Add<Button>();
        probeA = world->CreateObject("A")->Add<ClickProbe>();
        probeA->id = "a";
        probeA->calls = &calls;
        probeB = world->CreateObject("B")->Add<ClickProbe>();
        probeB->id = "b";
        probeB->calls = &calls;
    }
    test::World world;
    std::vector<std::string> calls;
    Button* button = nullptr;
    ClickProbe* probeA = nullptr;
    ClickProbe* probeB = nullptr;
};

TEST_F(ButtonHandlers, FunctionHandlersRunInOrderUntilRemoved) {
    // A function handler has no name to be found by, so the returned id is kept as the only handle
    // for taking it away again.
    ButtonHandlerId first = button->AddClickHandler([&] { calls.push_back("first"); });
    button->AddClickHandler([&] { calls.push_back("second"); });
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(button->RemoveClickHandler(first));
    EXPECT_FALSE(button->RemoveClickHandler(first)) << "already gone";
    calls.clear();
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST_F(ButtonHandlers, OperationHandlersAreKeyedByComponentAndOperation) {
    // A checkpoint adds its task when it becomes current and takes exactly that away later.
    button->AddClickHandler(*probeA, "Task");
    button->AddClickHandler(*probeA, "Task");  // already there: not doubled
    button->AddClickHandler(*probeB, "Task");
    button->AddClickHandler(*probeA, "Other");
    // Four adds leave three handlers, because the pair of component and operation is the key: B's
    // "Task" and A's "Other" each differ from A's "Task" in one half of it.
    EXPECT_EQ(button->clickHandlerCount(), 3u);
    button->Click();
    // Handlers run in the order they were first added, and the repeated add neither moves A's
    // "Task" nor runs it twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:Task", "b:Task", "a:Other"}));

    EXPECT_TRUE(button->RemoveClickHandler(*probeA, "Task"));
    EXPECT_FALSE(button->RemoveClickHandler(*probeA, "Task"));
    EXPECT_TRUE(button->HasClickHandler(*probeB, "Task"));
    // Taking away A's "Task" leaves the two handlers that share half its key, B's "Task" and A's
    // "Other".
    EXPECT_FALSE(button->HasClickHandler(*probeA, "Task"));
    calls.clear();
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"b:Task", "a:Other"}));
}

TEST_F(ButtonHandlers, AHandlerOfARemovedObjectIsSkipped) {
    button->AddClickHandler(*probeA, "Task");
    button->AddClickHandler(*probeB, "Task");
    // Nobody calls RemoveClickHandler here, so the button itself has to pass over a handler whose
    // component is gone. The frame is run first so that the removal has taken effect by the time
    // of the click.
    world->Remove(&probeA->object());
    world.Frames(1);
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"b:Task"}));
}

TEST_F(ButtonHandlers, RemovalDuringAClickStopsHandlersNotYetRun) {
    // Captured by reference, because the first handler needs the id of one that is added after it.
    // It must be assigned before the click, or the remover would run with the placeholder 0.
    ButtonHandlerId later = 0;
    button->AddClickHandler([&] {
        calls.push_back("remover");
        button->RemoveClickHandler(later);
        button->AddClickHandler([&] { calls.push_back("added during click"); });
    });
    later = button->AddClickHandler([&] { calls.push_back("later"); });
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"remover"})) << "added handlers wait for the next click";
    calls.clear();
    button->Click();
    // The remover runs again here and adds another copy, which again has to wait. That is why
    // "added during click" appears once and not twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "added during click"}));
}

// Follows a binding from scene text to a call: the loader resolves target and op by name, the tap
// finds the button on screen, and the calls arrive in the order listed in onClick, followed by the
// handler added in code.
TEST(ButtonContent, OnClickBindsOperationsByNameBeforeCodeHandlers) {
    // The scene names the component type by this string, so it has to be registered before the
    // load.
    Register<ClickProbe>(ComponentRegistry::Default(), "TestClickProbe");
    test::ContentFolder content;
    content.Write("scenes/Menu.json", R"({"objects": [
        {"name": "Manager", "components": [{"type": "TestClickProbe", "id": "m"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Play", "components": [
                {"type": "RectTransform", "sizeDelta": [200, 80]},
                {"type": "Image", "color": "#33aa33"},
                {"type": "Button", "onClick": [{"target": "Manager", "op": "Other"},
                                               {"target": "Manager", "op": "Pick", "args": [3]}]}]}]}]})");
    test::World world(content.path());
    world.Load("Menu");
    std::vector<std::string> calls;
    auto* probe = world->Find("Manager")->Get<ClickProbe>();
    // Content can set the id but not this pointer, so it is filled in after the load and before
    // the tap.
    probe->calls = &calls;
    auto* play = world->Find("Canvas/Play")->Get<Button>();
    ASSERT_EQ(play->onClick.size(), 2u);
    play->AddClickHandler(*probe, "Task");
    // The middle of the 1280x720 screen, where Play lies. Tapping instead of calling Click also
    // takes the press through the hit test.
    world->ui().Tap({640, 360});
    EXPECT_EQ(calls, (std::vector<std::string>{"m:Other", "m:Pick3", "m:Task"}));
}

TEST(ButtonContent, AnUnknownOperationIsAContentError) {
    Register<ClickProbe>(ComponentRegistry::Default(), "TestClickProbe");
    test::ContentFolder content;
    content.Write("scenes/Menu.json", R"({"objects": [
        {"name": "Manager", "components": [{"type": "TestClickProbe"}]},
        {"name": "Play", "components": [{"type": "Button", "onClick": [{"target": "Manager", "op": "Nope"}]}]}]})");
    test::World world(content.path());
    std::string error;
    // The bad name is caught while the scene loads, not at the first click. The message has to
    // carry both the operation and the field so that a content author can find the entry.
    EXPECT_FALSE(world->LoadNow("Menu", &error));
    EXPECT_NE(error.find("Nope"), std::string::npos) << error;
    EXPECT_NE(error.find("onClick"), std::string::npos) << error;
}

} // namespace
} // namespace pt
