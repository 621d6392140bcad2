#pragma once
// Plays the real "MainScene" headless at 60 frames a second, from a store that says which level to
// build, and reads back what the level controller shows.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/level/GameManager.hpp"
#include "game/objectives/TriggerScript.hpp"
#include "support/World.hpp"

namespace pt::test {

class MainSceneTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    World w;
    GameManager* gm = nullptr;

    ProgressStore store() { return ProgressStore(w->store()); }

    // Writes the level key (unless negative: a fresh store), loads the scene and runs its first
    // frame, in which the level starts; `beforeTheFirstFrame` may change the loaded scene first.
    void Play(int level, const std::function<void()>& beforeTheFirstFrame = {}) {
        if (level >= 0) store().WriteInt("Level", level);
        w.Load("MainScene");
        gm = GameManager::Instance;
        ASSERT_NE(gm, nullptr);
        if (beforeTheFirstFrame) {
            beforeTheFirstFrame();
            if (HasFatalFailure()) return;
        }
        w.Frames(1);
        levelStart = now();
    }

    double now() { return w->time().time; }
    // Steps frames until game time reaches t (seconds since the world began).
    void RunUntil(double t) {
        while (now() < t - 1e-6) w.Frames(1);
    }
    // Steps until the briefing camera pan has started; its start time, or -1 after `limit` s.
    // The tutorial of a first play of level 0 is read through on the way, as a player would.
    double RunUntilPan(double limit = 30) {
        double end = now() + limit;
        while (!gm->StartScene && now() < end) {
            w.Frames(1);
            TurnTutorialPages();
        }
        return gm->StartScene ? now() : -1;
    }
    // Presses the next button of each tutorial page on show until none is; the pages turned.
    int TurnTutorialPages() {
        int turned = 0;
        for (bool again = true; again && turned < 20;) {  // a page that never turns stops it
            again = false;
            for (const Ref<Image>& page : gm->TutorialPanel)
                if (page->object().activeInHierarchy()) {
                    page->object().Find("Next")->Get<Button>()->Click();
                    ++turned;
                    again = true;
                    break;
                }
        }
        return turned;
    }
    // Through the opening until the briefing box is up, two frames after its camera pan ends.
    void RunUntilBriefing() {
        double pan = RunUntilPan();
        ASSERT_GE(pan, 0);
        RunUntil(pan + gm->CutSceneNo[static_cast<size_t>(gm->ID)].TimeOfScene + 2 * kDt);
        ASSERT_TRUE(shown(gm->InfoBox));
    }
    // From level start through the opening and the briefing box to play.
    void PlayToControls(int level) {
        Play(level);
        if (HasFatalFailure()) return;
        RunUntilBriefing();
        if (HasFatalFailure()) return;
        Click("GameCanvas/InfoBox/OK");
    }

    Object& find(const std::string& path) {
        Object* o = w->Find(path);
        if (!o) ADD_FAILURE() << "no object " << path;
        return *o;
    }
    static bool shown(const ObjectHandle& o) { return o->activeInHierarchy(); }
    template <class T>
    static bool shown(const Ref<T>& c) { return c->object().activeInHierarchy(); }
    bool shown(const std::string& path) { return find(path).activeInHierarchy(); }

    // The hats and sock pieces on show on a cat model with the kitten's holders, by their paths
    // below it.
    static std::vector<std::string> LooksShown(const Object& model) {
        std::vector<std::string> looks;
        for (const char* holder : {"Head/Hats", "LegFL", "LegFR", "LegBL", "LegBR"}) {
            const Object* h = model.Find(holder);
            if (!h) ADD_FAILURE() << model.Path() << " has no " << holder;
            else
                for (const Object* look : h->children())
                    if (look->activeInHierarchy()) looks.push_back(std::string(holder) + "/" + look->name);
        }
        return looks;
    }

    // Presses a dialog button through its content binding.
    void Click(const std::string& path) { find(path).Get<Button>()->Click(); }

    int Plays(std::string_view sound) { return static_cast<int>(w->audio().PlaysOf(sound).size()); }

    // The success camera is on and shows the kitten: it looks at the kitten's middle from a
    // couple of metres, and nothing solid stands between them, cast both ways (a cast does not
    // see the inside of a collider it starts in, so the camera cannot sit inside one either).
    void ExpectSuccessShotOfTheKitten() {
        Object& kitten = *gm->Player;
        Object& camera = *kitten.child(0);
        ASSERT_TRUE(camera.activeInHierarchy()) << "the success camera is on";
        const Vec3 middle = kitten.transform.position() + Vec3::Up() * 0.4f;
        const Vec3 lens = camera.transform.position();
        QueryOptions options;
        options.ignore = kitten.handle();
        auto out = w->physics().Linecast(middle, lens, options);
        auto in = w->physics().Linecast(lens, middle, options);
        EXPECT_FALSE(out) << "from the kitten the way to the camera meets " << out->object->Path();
        EXPECT_FALSE(in) << "from the camera the way to the kitten meets " << in->object->Path();
        const Vec3 to = (middle - lens).Normalized();
        EXPECT_GT(Dot(camera.transform.forward(), to), 0.99f) << "the camera looks at the kitten";
        const float d = Distance(lens, middle);
        EXPECT_GT(d, 0.8f);
        EXPECT_LT(d, 3.0f);
    }

    double levelStart = 0;
};

} // namespace pt::test
