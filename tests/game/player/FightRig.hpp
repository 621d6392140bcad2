/*
 * Builds a small fight scene that a test drives by pressing buttons and letting time run. The
 * constructor makes the level objects first, then the kitten whose components point at them, and
 * runs two frames before the test takes over. Tests then add creatures, press buttons for single
 * frames and read the outcome from health, sounds, object counts and the quest value. The scene's
 * objects live in the world, and the rig keeps plain pointers to them.
 */
#pragma once
// The kitten's fight, built in code: a headless world on a floor, a level controller switched off
// (its own start needs a whole level) with the fields its failure dialog and the attack's control
// swap use, and a kitten with its mover, attack, health, animation and controller components. The
// content folder holds the game's sounds and clips, a dead-body template and a special-attack
// template that sits still.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "game/creatures/HealthBehaviour.hpp"
#include "game/level/GameManager.hpp"
#include "game/objectives/QuestGame.hpp"
#include "game/player/AttackBehaviour.hpp"
#include "game/player/PlayerAnimationC.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthBehaviour.hpp"
#include "support/RigParts.hpp"
#include "support/World.hpp"

namespace pt::test {

// At 60 frames a second a frame lasts about 0.017 s, so timing checks need margins wider than
// that; the tests leave 0.02 s or more around a due time.
constexpr float kDt = 1.0f / 60.0f;

struct FightContent : ContentFolder {
    FightContent() {
        namespace fs = std::filesystem;
        // Without the recursive option this copies the files directly inside the folder and leaves
        // out those in subfolders. It throws if the source is absent, so the rig would not be
        // built.
        fs::copy(ContentLibrary::DefaultFolder() / "sounds", path() / "sounds");
        fs::copy(ContentLibrary::DefaultFolder() / "clips", path() / "clips");
        Write("templates/TestBody.json", R"({"name": "TestBody"})");
        // Kinematic keeps gravity from pulling the bolt down, so a test can compare its position
        // with the spawn point some frames later.
        Write("templates/TestBolt.json", R"({"name": "TestBolt", "components": [
            {"type": "Rigidbody", "isKinematic": true},
            {"type": "SphereCollider", "isTrigger": true, "radius": 0.3},
            {"type": "MeleeForward", "Demage": 25}]})");
    }
};

struct FightRig {
    enum class Mode { Legacy, Animator };

    explicit FightRig(Mode mode = Mode::Legacy) : world(content.path()) {
        AddFloor(world.scene(), 100);

        level = world->CreateObject("GameManager");
        level->Add<AudioSource>()->playOnAwake = false;
        gm = level->Add<GameManager>();
        gm->SetEnabled(false);
        gm->FailSound = "fail";
        auto ui = [&](const char* name) { return world->CreateObject(name); };
        gm->BackPoppImage = ui("Backdrop")->Add<Image>();
        gm->FailedBox = ui("FailedBox")->Add<Image>();
        gm->BackPoppImage->object().Hide();
        gm->FailedBox->object().Hide();
        gm->ButonsCanvas = ui("Buttons")->Add<Canvas>();
        gm->Joystick = ui("Joystick");
        gm->TrackPad = ui("TrackPad");
        // The order matters because the attack finds these by index: Special is 3 and Recharge is
        // 4. Recharge starts hidden, so a swap shows as 3 going off and 4 coming on.
        for (const char* b : {"Control0", "Control1", "Control2", "Special", "Recharge"}) gm->CfppButtons.push_back(ui(b));
        gm->CfppButtons[4]->Hide();
        gm->MainCamera = ui("MainCamera")->Add<Camera>();
        quest = level->Add<QuestGame>();
        quest->SetEnabled(false);
        // The tracker is switched off, so the count is set by hand. Starting above zero lets one
        // kill show as 4.
        quest->value = 5;

        kitten = world->CreateObject("Kitten");
        kitten->tag = "Player";
        mover = AddKittenMover(*kitten);
        kitten->Add<AudioSource>()->playOnAwake = false;
        controller = kitten->Add<PlayerController>();
        controller->GameManage = level;
        anim = kitten->Add<PlayerAnimationC>();
        anim->SetEnabled(false);  // the locomotion clips are not under test
        health = kitten->Add<PlayerHealthBehaviour>();
        health->GM = gm;
        health->DeathBody = "TestBody";
        health->HealthBar = ui("HealthBar")->Add<Image>();
        health->PlayerHealthBack = ui("HealthBack")->Add<Image>();
        health->PlayerHealthBack->object().Hide();
        health->HealthImage = ui("Hurt")->Add<Image>();
        health->HealthImage->object().Hide();
        attack = kitten->Add<AttackBehaviour>();
        // This lock is shorter than the bite's 0.6 s landing delay, so bites can overlap. Tests
        // that need a longer lock set their own.
        attack->attackwait = 0.3f;
        attack->attackDamage = 40;
        attack->SpecialMele = "TestBolt";
        attack->Attacksound = "bite";
        attack->SpecialSound = "pop";
        ModelPart part = AddModel(world.scene(), *kitten, mode == Mode::Animator, "KittenPlayer");
        model = part.model;
        animator = part.animator;
        clips = part.clips;
        anim->mainModel = model;
        // The clip tests look for these exact names, as clips or as animator states, so a rename
        // has to be made in both places.
        anim->attack = "kitten_attack";
        anim->specialAttack = "kitten_special";
        // Must agree with the kind of model added above; both follow mode, so the attack drives
        // the component that the model really has.
        attack->b_Animator = mode == Mode::Animator;
        world.Frames(2, kDt);
    }

    // A creature with health, `ahead` units in front of the kitten's position (its box's near face
    // 0.25 nearer).
    HealthBehaviour* Creature(float ahead, std::string tag = "Enemy") {
        // The name is the same for each creature, so a test with two must keep the returned
        // pointers instead of searching by name.
        Object* c = world->CreateObject("Creature");
        c->tag = std::move(tag);
        // Ahead means along the world's z axis, whichever way the kitten faces, so a turned kitten
        // does not find the creature in front of it.
        c->transform.SetPosition(kitten->transform.position() + Vec3{0, 0, ahead});
        auto* box = c->Add<BoxCollider>();
        box->size = {0.5f, 0.6f, 0.5f};
        // The box spans heights 0 to 0.6, which puts its middle level with the bite's sphere, 0.3
        // above the kitten.
        box->center = {0, 0.3f, 0};
        auto* h = c->Add<HealthBehaviour>();
        h->GM = gm;
        h->DeathBody = "TestBody";
        return h;
    }

    // Presses a button for one frame.
    void Press(std::initializer_list<const char*> buttons) {
        // All the buttons go down before the frame runs, so two names in one call arrive together.
        // They are released after it, and the next frame the test runs sees them up.
        for (const char* b : buttons) world->input().SetButton(b, true);
        world.Frames(1, kDt);
        for (const char* b : buttons) world->input().SetButton(b, false);
    }
    size_t PlaysOf(const char* sound) const { return world.scene().audio().PlaysOf(sound).size(); }
    int Count(const std::string& name) const {
        int n = 0;
        // Looks only at objects without a parent, and skips those already marked as removed but
        // still listed.
        for (Object* o : world.scene().Roots())
            if (o->name == name && !o->removed()) ++n;
        return n;
    }
    double now() const { return world.scene().time().time; }

    // Must stay declared before the world: members are built in this order, so the folder is
    // filled before the world opens it, and it outlives the world on the way down.
    FightContent content;
    // Mutable so that the const helpers can still reach the scene.
    mutable World world;
    Object* level;
    GameManager* gm;
    QuestGame* quest;
    Object* kitten;
    CharacterMover* mover;
    PlayerController* controller;
    PlayerAnimationC* anim;
    PlayerHealthBehaviour* health;
    AttackBehaviour* attack;
    Object* model;
    Animator* animator = nullptr;
    ClipPlayer* clips = nullptr;
};

} // namespace pt::test
