// Every name content gives is bound while the scene is read: a misspelt asset, operation,
// animator parameter or state, input button or object path refuses the scene with the file, the
// object, the field, the unknown name and the nearest known names.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "support/RunGame.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// A small content folder with one asset of each kind, and a scene whose every name is good.
void WriteAssets(test::ContentFolder& c) {
    c.Write("sounds/chime.json", R"({"parts": [{"wave": "sine", "freq": 880, "length": 0.1}]})");
    c.Write("materials/Grass.json", R"({"color": "#30a030"})");
    c.Write("templates/Crate.json", R"({"name": "Crate"})");
    c.Write("clips/Walker.json", R"({
        "clips": [{"name": "idle", "length": 1, "tracks": [{"part": ".", "position": [[0, [0, 0, 0]]]}]},
                  {"name": "walk", "length": 1, "tracks": [{"part": ".", "position": [[0, [0, 0, 0]]]}]}],
        "animators": [{"name": "Walker", "states": ["idle", "walk"], "parameters": {"run": false, "pace": 1},
                       "transitions": [{"from": "idle", "to": "walk", "when": {"run": true}}]}]})");
}

// Each placeholder @NAME@ is a name of one kind; a case puts a misspelling in one of them.
const char* kScene = R"({"objects": [
    {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "@MESH@", "material": "@MATERIAL@"},
                                      {"type": "AudioSource", "clip": "@SOUND@"}]},
    {"name": "Model", "components": [{"type": "ClipPlayer", "clips": ["idle"], "clip": "@CLIP@"}]},
    {"name": "Walker", "components": [{"type": "Animator", "controller": "@SETUP@", "state": "@STATE@", "eventTarget": "@PATH@"}]},
    {"name": "Cat", "components": [{"type": "HealthBehaviour", "DeathBody": "@TEMPLATE@"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "@SPRITE@"}]},
        {"name": "Go", "components": [{"type": "RectTransform"}, {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "Walker", "op": "@OP@", "args": ["@PARAM@", true]}]}]},
        {"name": "Jump", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "TouchButton", "button": "@BUTTON@"}]}]}
]})";

struct Misspelling {
    const char* placeholder;
    const char* good;
    const char* bad;
    const char* where;    // object and field named in the message
    const char* nearest;  // the known name the message offers first
};

const Misspelling kCases[] = {
    {"@MESH@", "plane", "plnae", "object 'Ground': component MeshRenderer: field 'mesh'", "plane"},
    {"@MATERIAL@", "Grass", "Grsas", "object 'Ground': component MeshRenderer: field 'material'", "Grass"},
    {"@SOUND@", "chime", "chmie", "object 'Ground': component AudioSource: field 'clip'", "chime"},
    {"@CLIP@", "walk", "wakl", "object 'Model': component ClipPlayer: field 'clip'", "walk"},
    {"@SETUP@", "Walker", "Wlaker", "object 'Walker': component Animator: field 'controller'", "Walker"},
    {"@STATE@", "walk", "wlak", "object 'Walker': component Animator: field 'state'", "walk"},
    {"@TEMPLATE@", "Crate", "Crtae", "object 'Cat': component HealthBehaviour: field 'DeathBody'", "Crate"},
    {"@PATH@", "Model", "Modle", "object 'Walker': component Animator: field 'eventTarget'", "Model"},
    {"@SPRITE@", "Grass", "Grasss", "object 'Canvas/Icon': component Image: field 'sprite'", "Grass"},
    {"@OP@", "SetBool", "SetBoll", "object 'Canvas/Go': component Button: field 'onClick[0]'", "SetBool"},
    {"@PARAM@", "run", "rnu", "object 'Canvas/Go': component Button: field 'onClick[0]'", "run"},
    {"@BUTTON@", "Jump", "Jmup", "object 'Canvas/Jump': component TouchButton: field 'button'", "Jump"},
};

std::string SceneWith(const Misspelling* wrong) {
    std::string s = kScene;
    for (const Misspelling& m : kCases) {
        const char* name = &m == wrong ? m.bad : m.good;
        for (size_t at; (at = s.find(m.placeholder)) != std::string::npos;) s.replace(at, std::string(m.placeholder).size(), name);
    }
    return s;
}

TEST(NameBinding, EveryGoodNameLoads) {
    test::ContentFolder content;
    WriteAssets(content);
    content.Write("scenes/S.json", SceneWith(nullptr));
    test::World w(content.path());
    w.Load("S");
    EXPECT_NE(w->Find("Walker"), nullptr);
}

TEST(NameBinding, AMisspeltNameOfEachKindRefusesTheSceneNamingItAndTheNearest) {
    for (const Misspelling& m : kCases) {
        SCOPED_TRACE(m.placeholder);
        test::ContentFolder content;
        WriteAssets(content);
        content.Write("scenes/S.json", SceneWith(&m));
        test::World w(content.path());
        w.ExpectErrors();
        std::string error;
        EXPECT_FALSE(w->LoadNow("S", &error));
        EXPECT_EQ(w->Find("Ground"), nullptr) << "nothing of a refused scene is built";
        EXPECT_NE(error.find("content/scenes/S.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(m.where), std::string::npos) << error;
        EXPECT_NE(error.find("'" + std::string(m.bad) + "'"), std::string::npos) << error;
        EXPECT_NE(error.find("(nearest: " + std::string(m.nearest)), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one misspelling, one message: " << error;
    }
}

TEST(NameBinding, AParameterTheSetUpLacksIsRefusedAtLoadAndWhereCodeSetsIt) {
    test::ContentFolder content;
    WriteAssets(content);
    content.Write("scenes/S.json", SceneWith(nullptr));
    test::World w(content.path());
    w.Load("S");
    w.ExpectErrors();
    auto* animator = w->Find("Walker")->Get<Animator>();
    animator->SetBool("rnu", true);
    EXPECT_FALSE(animator->GetBool("rnu")) << "no parameter is made up";
    EXPECT_TRUE(w.log().Has("Animator on 'Walker': SetBool(\"rnu\"): set-up 'Walker' has no such parameter"));
    animator->SetBool("run", true);
    w.Frames(2);
    EXPECT_EQ(animator->currentState(), "walk");
}

TEST(NameBinding, ABindingThatSetsAParameterOfTheOtherTypeIsRefused) {
    struct Case {
        const char* op;
        const char* args;
        const char* problem;  // "" = the scene loads
    };
    const Case cases[] = {
        {"SetFloat", R"(["pace", 2.5])", ""},
        {"SetBool", R"(["run", true])", ""},
        {"SetFloat", R"(["run", 2])", "animator set-up 'Walker': 'run' is a bool parameter, not a float parameter"},
        {"SetBool", R"(["pace", true])", "animator set-up 'Walker': 'pace' is a float parameter, not a bool parameter"},
        {"SetFloat", R"(["paec", 1])", "animator set-up 'Walker' has no float parameter 'paec' (nearest: pace)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + c.args);
        test::ContentFolder content;
        WriteAssets(content);
        content.Write("scenes/S.json", std::string(R"({"objects": [
            {"name": "Walker", "components": [{"type": "Animator", "controller": "Walker"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Go", "components": [{"type": "RectTransform"}, {"type": "Image"},
                    {"type": "Button", "onClick": [{"target": "Walker", "op": ")") + c.op + R"(", "args": )" + c.args + R"(}]}]}]}]})");
        test::World w(content.path());
        std::string error;
        const bool loaded = w->LoadNow("S", &error);
        if (*c.problem == 0) {
            EXPECT_TRUE(loaded) << error;
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_NE(error.find("object 'Canvas/Go': component Button: field 'onClick[0]'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

using test::RunGame;
using test::RunResult;

TEST(CheckContent, TheShippedContentHasNoError) {
    RunResult r = RunGame("--check-content");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("every scene and template reads cleanly"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("warning:"), std::string::npos) << r.out;
}

// A model drawn stretched by its own scale and its parents' together reads, and is warned of with
// its file and path, once however many scenes use the template it is in; an even one, and one
// whose parent's stretch its own scale undoes, are not.
TEST(CheckContent, AStretchedModelIsWarnedOfAndStillReads) {
    test::ContentFolder content;
    content.Write("models/Post.json", R"({"file": "pack/post.glb"})");
    content.Write("templates/Hedge.json", R"({"name": "Hedge", "scale": [4, 1.2, 1.2],
        "children": [{"name": "Look", "components": [{"type": "ModelRenderer", "model": "Post"}]}]})");
    content.Write("scenes/S.json", R"({"objects": [
        {"name": "Even", "scale": [2, 2, 2], "components": [{"type": "ModelRenderer", "model": "Post"}]},
        {"name": "Undone", "scale": [2, 1, 1], "children": [
            {"name": "Look", "scale": [0.5, 1, 1], "components": [{"type": "ModelRenderer", "model": "Post"}]}]},
        {"name": "Rails", "children": [
            {"name": "Long", "scale": [1, 1, 1.3], "components": [{"type": "ModelRenderer", "model": "Post"}]}]},
        {"name": "Hedge", "template": "Hedge"}]})");
    content.Write("scenes/T.json", R"({"objects": [{"name": "Hedge", "template": "Hedge"}]})");
    RunResult r = RunGame("--check-content --content " + content.path().string());
    EXPECT_EQ(r.code, 0) << r.out;
    for (const char* line : {"warning: content/scenes/S.json: Rails/Long: ModelRenderer: its model is drawn stretched, 1.30 times",
                             "warning: content/templates/Hedge.json: Hedge/Look: ModelRenderer: its model is drawn stretched, 3.33 times"}) {
        const size_t at = r.out.find(line);
        EXPECT_NE(at, std::string::npos) << line << "\n" << r.out;
        EXPECT_EQ(r.out.find(line, at + 1), std::string::npos) << "said once: " << line << "\n" << r.out;
    }
    EXPECT_EQ(r.out.find("Even"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Undone"), std::string::npos) << r.out;
}

TEST(CheckContent, EveryMisspellingGetsOneMessageAndExitThree) {
    // Every name misspelt at once, in one scene, and one more in a template.
    test::ContentFolder content;
    WriteAssets(content);
    std::string all = kScene;
    for (const Misspelling& m : kCases)
        for (size_t at; (at = all.find(m.placeholder)) != std::string::npos;) all.replace(at, std::string(m.placeholder).size(), m.bad);
    content.Write("scenes/S.json", all);
    content.Write("templates/Noisy.json", R"({"name": "Noisy", "components": [{"type": "AudioSource", "clip": "chmie"}]})");
    RunResult r = RunGame("--check-content --content " + content.path().string());
    EXPECT_EQ(r.code, 3) << r.out;
    // A state is looked up in its set-up and a parameter in its operation's target: with the
    // set-up and the operation misspelt too, those two say it instead.
    auto shadowed = [](const Misspelling& m) { return std::string(m.placeholder) == "@STATE@" || std::string(m.placeholder) == "@PARAM@"; };
    for (const Misspelling& m : kCases) {
        if (shadowed(m)) continue;
        std::string line = "content/scenes/S.json: " + std::string(m.where);
        size_t first = r.out.find("'" + std::string(m.bad) + "'");
        EXPECT_NE(first, std::string::npos) << m.bad << "\n" << r.out;
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
    EXPECT_NE(r.out.find("content/templates/Noisy.json: object 'Noisy': component AudioSource: field 'clip': no sound 'chmie' (nearest: chime)"),
              std::string::npos)
        << r.out;
    // One line per misspelling that is not shadowed, one for the template, and the summary.
    size_t lines = 0;
    for (char ch : r.out) lines += ch == '\n';
    EXPECT_EQ(lines, std::size(kCases) - 2 + 1 + 1) << r.out;
}

TEST(CheckContent, ABadFolderIsABadSetting) {
    RunResult r = RunGame("--check-content --content /nonexistent/pawtrail-content");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("content folder '/nonexistent/pawtrail-content' does not exist"), std::string::npos) << r.out;
}

} // namespace
} // namespace pt
