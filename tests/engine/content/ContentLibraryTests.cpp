// The scene reader: what a good file builds, and the exact message for each kind of broken file.
#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Writes small content folders, loads scenes from them in a test world, and checks either the
// objects that were built or the text of the refusal. The component types defined here are
// registered under names the JSON uses, and their Describe functions tie JSON keys to members and
// operations; Step and Link are records held inside component fields. Creation hooks copy some
// fields aside, which shows what had been filled in by then. Files are written before the load or
// spawn that should read them, and a refused scene must leave the world with no objects.
struct Step {
    float at = 0;
    std::string what;
    static void Describe(TypeBuilder<Step>& t) {
        t.Field("at", &Step::at);
        t.Field("what", &Step::what);
    }
};

// Has one field for each kind of value the tests read: numbers, a list, a reference to an object,
// one to a component, an operation binding and a list of records. The members that Describe leaves
// out are not open to content; they record what happened at run time.
class Probe : public Component {
public:
    // Not zero, so a field the content left alone can be told from one set to 0.
    int count = 7;
    float speed = 1.5f;
    std::vector<int> values;
    ObjectHandle target;
    Ref<Probe> other;
    OpBinding onPress;
    std::vector<Step> steps;
    int pressed = 0;
    int lastArg = 0;
    // Stays at -1 unless the creation hook runs, so a hook that was never called cannot pass for
    // one that saw a value.
    int seenCountAtCreate = -1;

    void Press() { ++pressed; }
    void PressWith(int n) { lastArg = n; ++pressed; }
    void OnCreate() override { seenCountAtCreate = count; }

    // The order of these calls matters to the tests: the unknown-field message lists the fields in
    // it, and kBroken compares that message whole. Adding, renaming or moving a field means
    // changing the expected text there.
    static void Describe(TypeBuilder<Probe>& t) {
        t.Field("count", &Probe::count);
        t.Field("speed", &Probe::speed);
        t.Field("values", &Probe::values);
        t.Field("target", &Probe::target);
        t.Field("other", &Probe::other);
        t.Field("onPress", &Probe::onPress);
        t.Field("steps", &Probe::steps);
        // The operations' names appear in an expected message as well, as the nearest ones to
        // 'Jump'.
        t.Op("Press", &Probe::Press);
        t.Op("PressWith", &Probe::PressWith);
    }
};

// References tucked inside lists, options and records; beside them plain values.
struct Link {
    ObjectHandle to;
    std::string label;
    static void Describe(TypeBuilder<Link>& t) {
        t.Field("to", &Link::to);
        t.Field("label", &Link::label);
    }
};

// Puts references at several depths: inside a record in a list, inside an option, and inside
// options in a list. It can also be written with nothing but its plain number, so one type covers
// components with references and components without.
class Linker : public Component {
public:
    int plain = 0;
    std::vector<Link> links;
    std::optional<ObjectHandle> maybe;
    // The option lets an entry be null and still keep its place in the list.
    std::vector<std::optional<Ref<Linker>>> peers;
    int plainAtCreate = -1;
    ObjectHandle firstAtCreate;
    void OnCreate() override {
        plainAtCreate = plain;
        // Components without links exist in these tests, so the list has to be checked before its
        // first entry is read.
        if (!links.empty()) firstAtCreate = links[0].to;
    }
    // The two members the creation hook fills are left out, so content cannot set them and hide a
    // hook that did not run.
    static void Describe(TypeBuilder<Linker>& t) {
        t.Field("plain", &Linker::plain);
        t.Field("links", &Linker::links);
        t.Field("maybe", &Linker::maybe);
        t.Field("peers", &Linker::peers);
    }
};

class ContentTest : public ::testing::Test {
protected:
    // Runs before every test of the fixture, so the same two names are registered again and again
    // in the one default registry.
    void SetUp() override {
        Register<Probe>(ComponentRegistry::Default(), "TestProbe");
        Register<Linker>(ComponentRegistry::Default(), "TestLinker");
    }
    // Each test gets a new fixture object and with it a folder of its own, so files written by one
    // test are not seen by the next.
    test::ContentFolder content;
};

TEST_F(ContentTest, BuildsObjectsFieldsReferencesTemplatesAndIncludes) {
    // The path "Lid" is written as seen from the template's root, so it must lead to a different
    // object for each instance.
    content.Write("templates/Crate.json", R"({"name": "Crate", "tag": "Prop",
        "components": [{"type": "TestProbe", "count": 2, "target": "Lid"}],
        "children": [{"name": "Lid", "position": [0, 1, 0]}]})");
    content.Write("scenes/parts/Extra.json", R"({"objects": [{"name": "FromInclude"}]})");
    // A names B/Deep and C, which come later in the list, so references can only be resolved once
    // the whole scene is known. In the overrides, "." stands for the template's root and "Lid" for
    // a child below it.
    content.Write("scenes/S.json", R"({"objects": [
        {"name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "TestProbe", "count": 5, "values": [1, 2, 3], "target": "B/Deep",
                         "other": "C", "onPress": {"target": "C", "op": "PressWith", "args": [4]},
                         "steps": [{"at": 0.5, "what": "wave"}]}]},
        {"name": "B", "active": false, "children": [{"name": "Deep"}]},
        {"name": "C", "template": "Crate", "overrides": {".": {"TestProbe": {"count": 9}}, "Lid": {"active": false}}},
        {"include": "scenes/parts/Extra.json"}
    ]})");
    test::World world(content.path());
    world.Load("S");
    Object* a = world->Find("A");
    ASSERT_TRUE(a);
    auto* p = a->Get<Probe>();
    EXPECT_EQ(p->count, 5);
    EXPECT_EQ(p->seenCountAtCreate, 5) << "fields are filled before the creation hook";
    EXPECT_EQ(p->values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->target.Get(), world->Find("B/Deep"));
    ASSERT_EQ(p->steps.size(), 1u);
    EXPECT_EQ(p->steps[0].what, "wave");
    // A quarter turn around y brings the forward direction onto the x axis.
    EXPECT_NEAR(a->transform.forward().x, 1.0f, 1e-5);
    // Only B is switched off in the file. Deep is still found by its path, and it counts as
    // inactive because its parent is.
    EXPECT_FALSE(world->Find("B/Deep")->activeInHierarchy());

    Object* c = world->Find("C");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->tag, "Prop");
    EXPECT_EQ(c->Get<Probe>()->count, 9) << "an override replaces the template's value";
    EXPECT_EQ(c->Get<Probe>()->target.Get(), world->Find("C/Lid")) << "template paths start at its root";
    EXPECT_FALSE(world->Find("C/Lid")->activeSelf());
    EXPECT_EQ(p->other.Get(), c->Get<Probe>());
    EXPECT_TRUE(world->Find("FromInclude"));

    // The binding carries its own argument, 4, and must reach PressWith on C although it is
    // invoked from A's component.
    p->onPress.Invoke();
    EXPECT_EQ(c->Get<Probe>()->lastArg, 4);

    Object* spawned = world->Spawn("Crate", {5, 0, 0}, Quat::Identity());
    ASSERT_TRUE(spawned);
    // A spawn reads the template itself, so it has the template's 2 and not the 9 that the scene's
    // override gave to C alone.
    EXPECT_EQ(spawned->Get<Probe>()->count, 2);
    EXPECT_EQ(spawned->Get<Probe>()->target.Get(), spawned->Find("Lid"));
    EXPECT_NEAR(spawned->transform.position().x, 5.0f, 1e-6);
}

// The check reads every component before any object exists; what it read is kept for the build
// only where nothing in it names an object. A reference however deep in a list, an option or a
// record is bound to the object made, in the scene and in each instance of a template alike.
TEST_F(ContentTest, ReferencesDeepInListsOptionsAndRecordsAreBoundToTheObjectsMade) {
    // The root links to its own children by paths that start at itself. The second link has no
    // label, and Left carries a plain component without any reference, so both kinds occur in one
    // template.
    content.Write("templates/Pair.json", R"({"name": "Pair",
        "components": [{"type": "TestLinker", "plain": 3, "links": [{"to": "Left", "label": "l"}, {"to": "Right"}]}],
        "children": [{"name": "Left", "components": [{"type": "TestLinker", "plain": 8}]}, {"name": "Right"}]})");
    content.Write("scenes/S.json", R"({"objects": [
        {"name": "A", "components": [{"type": "TestLinker", "plain": 1, "links": [{"to": "B", "label": "b"}],
                                      "maybe": "P/Right", "peers": [null, "P/Left"]}]},
        {"name": "B", "components": [{"type": "TestLinker", "plain": 2}]},
        {"name": "P", "template": "Pair"}
    ]})");
    test::World world(content.path());
    world.Load("S");
    auto* a = world->Find("A")->Get<Linker>();
    auto* b = world->Find("B")->Get<Linker>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->plain, 1);
    ASSERT_EQ(a->links.size(), 1u);
    EXPECT_EQ(a->links[0].to.Get(), world->Find("B"));
    EXPECT_EQ(a->firstAtCreate.Get(), world->Find("B")) << "bound before the creation hook";
    EXPECT_EQ(a->links[0].label, "b");
    ASSERT_TRUE(a->maybe);
    EXPECT_EQ(a->maybe->Get(), world->Find("P/Right"));
    ASSERT_EQ(a->peers.size(), 2u);
    // A null in the list becomes an empty entry and is not dropped, so "P/Left" stays at index 1.
    EXPECT_FALSE(a->peers[0]);
    ASSERT_TRUE(a->peers[1]);
    // The path names an object, but the field wants a component, so the reference must end up at
    // the Linker on that object.
    EXPECT_EQ(a->peers[1]->Get(), world->Find("P/Left")->Get<Linker>());
    EXPECT_EQ(b->plain, 2);
    EXPECT_EQ(b->plainAtCreate, 2) << "a plain component is whole before its creation hook";

    // Each instance of a template is its own: two spawns bind their own children.
    Object* first = world->Spawn("Pair", {1, 0, 0}, Quat::Identity());
    Object* second = world->Spawn("Pair", {2, 0, 0}, Quat::Identity());
    ASSERT_TRUE(first && second);
    // The instance placed by the scene and the two spawned later go through the same checks, and
    // every link must stay within its own instance.
    for (Object* pair : {world->Find("P"), first, second}) {
        auto* l = pair->Get<Linker>();
        EXPECT_EQ(l->plain, 3);
        ASSERT_EQ(l->links.size(), 2u);
        EXPECT_EQ(l->links[0].to.Get(), pair->Find("Left"));
        EXPECT_EQ(l->links[1].to.Get(), pair->Find("Right"));
        EXPECT_EQ(pair->Find("Left")->Get<Linker>()->plain, 8);
    }
    // The plain value 8 is equal in both, so only the addresses show that the two children's
    // components are separate.
    EXPECT_NE(first->Find("Left")->Get<Linker>(), second->Find("Left")->Get<Linker>());
}

// A reference in content and a look-up at run time read a path the same way: "." and empty parts
// stay, ".." steps up, and a name that is not there ends the walk even where the path comes back.
TEST_F(ContentTest, ContentPathsFindWhatTheSamePathFindsAtRunTime) {
    // One flag serves both ways of reading the path: where the run-time look-up finds an object
    // the content must bind, and where it finds none the spawn must be refused.
    struct Case {
        const char* path;
        bool there;
    };
    // "Box/Inner/../../Lid" goes down two levels, back up two to the root and then to Lid.
    // "Nope/../Lid" would end at the same place, but the walk stops at Nope. "Box/Lid" fails
    // because Lid is the root's child, not Box's.
    const Case cases[] = {
        {"Lid", true},          {"./Lid", true},           {"Box//Inner", true}, {"Lid/", true},   {"Box/Inner/../../Lid", true},
        {"Box/..", true},       {".", true},               {"Nope/../Lid", false}, {"Box/Inner/Lid", false}, {"Box/Lid", false},
    };
    // Rewrites the template with the given path as the target of a component on Inner. The path is
    // still read from the template's root and not from Inner, which is why plain "Lid" is a valid
    // one.
    auto crate = [&](const std::string& path) {
        content.Write("templates/Crate.json", R"({"name": "Crate", "children": [
            {"name": "Box", "children": [{"name": "Inner", "components": [{"type": "TestProbe", "target": ")" + path + R"("}]}]},
            {"name": "Lid"}]})");
    };
    content.Write("scenes/S.json", R"({"objects": [{"name": "Here"}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        test::World world(content.path());
        world.Load("S");
        // The look-up at run time needs a crate that can be spawned, so the template first gets a
        // target known to be good, whatever the case's own path is.
        crate("Lid");
        Object* plain = world->Spawn("Crate", {0, 0, 0}, Quat::Identity());
        ASSERT_TRUE(plain);
        Object* found = plain->Find(c.path);
        EXPECT_EQ(found != nullptr, c.there) << "at run time";

        crate(c.path);
        // A new world after the rewrite, so nothing the first one read from the earlier template
        // can answer for this one.
        test::World bound(content.path());
        bound.Load("S");
        // Errors are announced only for the paths that should fail; for a good path they remain
        // unexpected.
        if (!c.there) bound.ExpectErrors();
        Object* spawned = bound->Spawn("Crate", {0, 0, 0}, Quat::Identity());
        ASSERT_EQ(spawned != nullptr, c.there) << "in content";
        if (spawned) {
            // Both sides start from the spawned root, so this compares the bound reference with
            // the run-time look-up in the same instance.
            EXPECT_EQ(spawned->Find("Box/Inner")->Get<Probe>()->target.Get(), spawned->Find(c.path));
        }
    }
}

// The message is compared whole, after the "scene 'T' refused: " that the test puts in front, so
// any change of wording in the reader has to be repeated here.
struct BrokenCase {
    const char* label;
    const char* scene;
    const char* message;  // exact
};

// Each scene has one thing wrong with it. The number cases sit around the limits of a 32-bit int:
// 3000000000 fits in 64 bits but not in 32, 18446744073709551615 is the largest unsigned 64-bit
// value, and 3e9 is written as a float yet is treated as a whole number. List entries are named
// from 0, so values[1] is the second, while operation arguments are counted from 1.
const BrokenCase kBroken[] = {
    {"top level", R"({"objects": [], "extra": 1})",
     "content/scenes/T.json: unknown top-level key 'extra' (keys: objects, recordsOf)"},
    {"no name", R"({"objects": [{"tag": "x"}]})",
     "content/scenes/T.json: under '': an object needs a \"name\""},
    {"unknown type", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
     "content/scenes/T.json: object 'A/B': unknown component type 'Nope'"},
    {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "cuont": 1}]}]})",
     "content/scenes/T.json: object 'A': component TestProbe: unknown field 'cuont' (fields: count, speed, values, target, other, onPress, steps)"},
    {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "count": "five"}]}]})",
     "content/scenes/T.json: object 'A': component TestProbe: field 'count': expected a whole number, got a string"},
    {"list entry", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "values": [1, 2.5]}]}]})",
     "content/scenes/T.json: object 'A': component TestProbe: field 'values[1]': expected a whole number, got a number"},
    {"int too large", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "count": 3000000000}]}]})",
     "content/scenes/T.json: object 'A': component TestProbe: field 'count': the whole number 3000000000 is outside -2147483648..2147483647"},
    {"int too small", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "values": [-2147483649]}]}]})",
     "content/scenes/T.json: object 'A': component TestProbe: field 'values[0]': the whole number -2147483649 is outside -2147483648..2147483647"},
    {"int past 64 bits", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "count": 18446744073709551615}]}]})",
     "content/scenes/T.json: object 'A': component TestProbe: field 'count': the whole number 18446744073709551615 is outside -2147483648..2147483647"},
    {"int written as a huge float", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "count": 3e9}]}]})",
     "content/scenes/T.json: object 'A': component TestProbe: field 'count': the whole number 3000000000.0 is outside -2147483648..2147483647"},
    {"float too large", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "speed": 1e39}]}]})",
     "content/scenes/T.json: object 'A': component TestProbe: field 'speed': the number 1e+39 is too large for a float"},
    {"position too large", R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
     "content/scenes/T.json: object 'A': position: expected [x, y, z] of finite floats"},
    {"operation argument too large", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "onPress": {"target": "A", "op": "PressWith", "args": [4294967296]}}]}]})",
     "content/scenes/T.json: object 'A': component TestProbe: field 'onPress': operation argument 4294967296 is outside -2147483648..2147483647"},
    {"record field", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "steps": [{"at": 1}, {"at": true}]}]}]})",
     "content/scenes/T.json: object 'A': component TestProbe: field 'steps[1].at': expected a number, got a bool"},
    {"missing object", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "target": "B/Nope"}]}, {"name": "B"}]})",
     "content/scenes/T.json: object 'A': component TestProbe: field 'target': no object at path 'B/Nope' (nearest: B, A)"},
    {"wrong component", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "other": "B"}]}, {"name": "B"}]})",
     "content/scenes/T.json: object 'A': component TestProbe: field 'other': object 'B' has no TestProbe"},
    {"missing operation", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "onPress": {"target": "A", "op": "Jump"}}]}]})",
     "content/scenes/T.json: object 'A': component TestProbe: field 'onPress': object 'A' has no component with operation 'Jump' (nearest: Press, PressWith)"},
    {"operation arguments", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "onPress": {"target": "A", "op": "PressWith", "args": ["x"]}}]}]})",
     "content/scenes/T.json: object 'A': component TestProbe: field 'onPress': operation 'PressWith' argument 1 should be int"},
    {"missing template", R"({"objects": [{"name": "A", "template": "Ghost"}]})",
     "content/scenes/T.json: object 'A': no template 'Ghost' (content/templates/Ghost.json is missing)"},
    {"include outside", R"({"objects": [{"include": "../secrets.json"}]})",
     "content/scenes/T.json: include '../secrets.json': must be a path inside the content folder"},
    {"missing include", R"({"objects": [{"include": "scenes/parts/Nope.json"}]})",
     "content/scenes/parts/Nope.json: cannot be read (missing file?)"},
    {"override path", R"({"objects": [{"name": "A", "template": "Box", "overrides": {"Lid": {"active": false}}}]})",
     "content/scenes/T.json: object 'A': override 'Lid': no such object in the template"},
    {"bad vector", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
     "content/scenes/T.json: object 'A': position: expected [x, y, z]"},
    {"unknown key", R"({"objects": [{"name": "A", "visible": true}]})",
     "content/scenes/T.json: object 'A': unknown key 'visible' (keys: name, tag, active, keep, position, rotation, scale, components, children, template, overrides, include)"},
};

TEST_F(ContentTest, BrokenScenesAreRefusedWholeWithAMessageNamingFileObjectAndField) {
    // The override case needs a template that exists, so that the path Lid is at fault and not the
    // template.
    content.Write("templates/Box.json", R"({"name": "Box"})");
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.label);
        // The same file is overwritten for each case, and each gets a new world, so no case
        // depends on what an earlier one loaded.
        content.Write("scenes/T.json", c.scene);
        test::World world(content.path());
        std::string error;
        // The load reports a refusal by returning false and filling in the text, which lets one
        // loop go through all the cases.
        EXPECT_FALSE(world->LoadNow("T", &error));
        EXPECT_EQ(error, std::string("scene 'T' refused: ") + c.message);
        EXPECT_EQ(world->ObjectCount(), 0u) << "nothing of a refused scene is built";
    }
}

// Joins the given number of copies, and gives an empty string for 0. The room is reserved up front
// because some callers ask for 150000 copies.
std::string Repeat(std::string_view part, size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (size_t i = 0; i < times; ++i) text += part;
    return text;
}

// Files built to cost far more than their size: each is refused with the limit it broke and where,
// before the work. The depth cases are deep enough to have crashed a recursive copy.
TEST_F(ContentTest, ScenesPastALimitAreRefusedBeforeTheWork) {
    // Twenty templates, each two of the next: a million objects from a few hundred bytes.
    for (int i = 0; i < 20; ++i) {
        // Fan0 to Fan18 each hold two of the next and Fan19 is a single object. A template's size
        // is therefore one plus twice the next one's: Fan5 comes to 32767 objects and Fan4 to
        // 65535. With the limit at 50000, Fan4's first half still fits and its second, under N/R,
        // does not.
        const std::string next = "Fan" + std::to_string(i + 1);
        content.Write("templates/Fan" + std::to_string(i) + ".json",
                      i == 19 ? std::string(R"({"name": "Leaf"})")
                              : R"({"name": "N", "children": [{"name": "L", "template": ")" + next + R"("}, {"name": "R", "template": ")" +
                                    next + R"("}]})");
    }
    // Twenty included files, each including the next twice.
    for (int i = 0; i < 20; ++i)
        content.Write("scenes/parts/Inc" + std::to_string(i) + ".json",
                      i == 19 ? std::string(R"({"objects": [{"name": "Leaf"}]})")
                              : R"({"objects": [{"include": "scenes/parts/Inc)" + std::to_string(i + 1) + R"(.json"}, {"include": "scenes/parts/Inc)" +
                                    std::to_string(i + 1) + R"(.json"}]})");
    // Owns its strings, unlike the table of broken scenes, because these are put together at run
    // time.
    struct Case {
        const char* label;
        std::string scene;
        std::string message;
    };
    // Both depth cases break at the 65th level. In the first, the list in "values" is the 6th, and
    // 59 more brackets make 65. In the second, "objects" is the 2nd, 31 pairs of object and child
    // list reach the 64th, and the next object is one too many. For the includes, reading depth
    // first makes the 257th an Inc19 asked for by an Inc18, which is why the message names that
    // file.
    const Case cases[] = {
        {"deep field value",
         R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "values": )" + Repeat("[", 150000) + Repeat("]", 150000) + "}]}]}",
         "content/scenes/T.json: line 1, column 134, under objects[0].components[0].values" + Repeat("[0]", 59) +
             ": values nest deeper than 64 levels"},
        {"deep children", R"({"objects": [)" + Repeat(R"({"name": "A", "children": [)", 4000) + Repeat("]}", 4000) + "]}",
         "content/scenes/T.json: line 1, column 851, under objects" + Repeat("[0].children", 31) +
             "[0]: values nest deeper than 64 levels"},
        {"templates that multiply", R"({"objects": [{"name": "Top", "template": "Fan0"}]})",
         // The templates are read innermost first; Fan4 is the first past the limit, at its second half.
         "content/templates/Fan4.json: object 'N/R': more than 50000 objects in one scene or template"},
        {"includes that fan out", R"({"objects": [{"include": "scenes/parts/Inc0.json"}]})",
         "content/scenes/parts/Inc18.json: under '': include 'scenes/parts/Inc19.json': more than 256 includes in one scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        content.Write("scenes/T.json", c.scene);
        test::World world(content.path());
        std::string error;
        EXPECT_FALSE(world->LoadNow("T", &error));
        EXPECT_EQ(error, "scene 'T' refused: " + c.message);
        EXPECT_EQ(world->ObjectCount(), 0u);
    }
}

TEST_F(ContentTest, InvalidJsonNamesLineAndColumn) {
    // The comma after "A" is the mistake, and it stands on the third line of the text.
    content.Write("scenes/T.json", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}");
    test::World world(content.path());
    std::string error;
    EXPECT_FALSE(world->LoadNow("T", &error));
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // beginning of the message and leaves the column number open.
    EXPECT_EQ(error.rfind("scene 'T' refused: content/scenes/T.json: not valid JSON at line 3, column ", 0), 0u) << error;
}

TEST_F(ContentTest, TemplateInsideItselfIsRefused) {
    // The child Again asks for the template it is part of, so expanding it would never end.
    content.Write("templates/Loop.json", R"({"name": "Loop", "children": [{"name": "Again", "template": "Loop"}]})");
    content.Write("scenes/T.json", R"({"objects": [{"name": "A", "template": "Loop"}]})");
    test::World world(content.path());
    std::string error;
    EXPECT_FALSE(world->LoadNow("T", &error));
    EXPECT_NE(error.find("template 'Loop' contains itself"), std::string::npos) << error;
}

} // namespace
} // namespace pt

namespace pt {
namespace {

// Has one single field and one list that content must fill. Nothing but references is used, so an
// empty handle is what counts as not set.
class Needy : public Component {
public:
    ObjectHandle must;
    std::vector<ObjectHandle> three;
    static void Describe(TypeBuilder<Needy>& t) {
        t.Field("must", &Needy::must).Required();
        // The number is the least count of entries, and each entry must be set as well: the cases
        // below include a list that is too short and one with a null in the middle.
        t.Field("three", &Needy::three).Required(3);
    }
};

TEST(ContentRequired, MissingShortOrHoledRequiredFieldsRefuseTheScene) {
    // Registered here because this test does not use the fixture that registers the other types.
    Register<Needy>(ComponentRegistry::Default(), "TestNeedy");
    // The fields are pasted into the component's JSON as they stand. A null message means that the
    // scene must load.
    struct Case {
        const char* fields;
        const char* message;
    };
    // A missing field and one written as null get the same message. Entries are counted from 0, so
    // the null in second place is "entry 1". The last case sets neither field and still loads,
    // because a component that is switched off is not checked for them.
    const Case cases[] = {
        {R"("three": ["A", "A", "A"])", "field 'must': must be set"},
        {R"("must": null, "three": ["A", "A", "A"])", "field 'must': must be set"},
        {R"("must": "A", "three": ["A", "A"])", "field 'three': needs at least 3 entries, has 2"},
        {R"("must": "A", "three": ["A", null, "A"])", "field 'three': entry 1 is empty"},
        {R"("must": "A", "three": ["A", "A", "A"], "enabled": true)", nullptr},
        {R"("enabled": false)", nullptr},  // switched off in content: never starts, not held to it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        test::ContentFolder content;
        content.Write("scenes/T.json", std::string(R"({"objects": [{"name": "A", "components": [{"type": "TestNeedy", )") + c.fields + "}]}]}");
        test::World world(content.path());
        std::string error;
        // Kept in a variable because some cases must load and others must not; which one is right
        // depends on the message.
        bool loaded = world->LoadNow("T", &error);
        if (!c.message) {
            EXPECT_TRUE(loaded) << error;
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_EQ(error, std::string("scene 'T' refused: content/scenes/T.json: object 'A': component TestNeedy: ") + c.message);
    }
}

} // namespace
} // namespace pt
