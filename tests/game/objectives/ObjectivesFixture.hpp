#pragma once
// The real level scene, with the quest tracker's records adjustable before the level starts and
// checkpoints made in code next to the level's own content.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/fx/ParticleEffect.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/objectives/DirectionCheckpoint.hpp"
#include "game/objectives/QuestGame.hpp"
#include "game/player/PlayerInputControllerC.hpp"
#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {

class ObjectivesTest : public MainSceneTest {
public:
    // n entries for a record's list: only the length counts.
    static std::vector<ObjectHandle> Items(int n) { return std::vector<ObjectHandle>(static_cast<size_t>(n)); }

protected:
    QuestGame* quest = nullptr;

    // Loads the level scene for `level`; `records` may change that level's objective record
    // before the tracker reads it; then plays through the opening and the briefing to the controls.
    void Begin(int level, const std::function<void(QuestID&)>& records = {}, bool toControls = true) {
        Play(level, [&] {
            quest = gm->object().Get<QuestGame>();
            ASSERT_NE(quest, nullptr) << "the tracker sits on the controller's object";
            ASSERT_GT(quest->QID.size(), static_cast<size_t>(level));
            if (records) records(quest->QID[static_cast<size_t>(level)]);
        });
        if (HasFatalFailure() || !toControls) return;
        RunUntilBriefing();
        if (HasFatalFailure()) return;
        Click("GameCanvas/InfoBox/OK");
        w.Frames(1);
    }

    Object& kitten() { return *gm->Player; }

    // A second kitten with only what a checkpoint reads of one: its tag, its audio source and its
    // input controller's model (switched off, so it does not steer anything).
    Object& testKitten(Object* model = nullptr) {
        Object* k = w->CreateObject("TestKitten");
        k->tag = "Player";
        k->Add<AudioSource>();
        auto* input = k->Add<PlayerInputControllerC>();
        input->SetEnabled(false);
        input->mainModel = model;
        return *k;
    }

    // A checkpoint as level content makes one: a trigger box with sparks, wired to the controller.
    DirectionCheckpoint* MakeCheckpoint(const std::string& name, Vec3 at = {40, 0, 40}) {
        Object* o = w->CreateObject(name);
        o->transform.SetPosition(at);
        auto* box = o->Add<BoxCollider>();
        box->isTrigger = true;
        box->size = {2, 2, 2};
        auto* cp = o->Add<DirectionCheckpoint>();
        o->Add<ParticleEffect>();
        cp->GM = gm;
        cp->ActionAnim = "eat";
        cp->EatSound = "bite";
        return cp;
    }
    // A hidden object standing for the next stage of a route.
    Object* MakeStage(const std::string& name) {
        Object* o = w->CreateObject(name);
        o->Hide();
        return o;
    }

    static void Enter(DirectionCheckpoint* cp, Object& who) { cp->OnZoneEnter(ZoneEvent{ObjectHandle(who)}); }
    static void Exit(DirectionCheckpoint* cp, Object& who) { cp->OnZoneExit(ZoneEvent{ObjectHandle(who)}); }

    // The tracker's verdicts on the log, in order.
    std::vector<std::string> Verdicts() {
        std::vector<std::string> out;
        for (const LogEntry& e : w.log().Entries())
            if (e.text == "Task Remanings" || e.text == "Task Completed") out.push_back(e.text);
        return out;
    }
    int Successes() { return Plays(gm->SuccessSound.name); }
};

} // namespace pt::test
