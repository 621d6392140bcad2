#pragma once
// A checkpoint of a route, or an eating or drinking spot: a trigger zone the kitten walks into.
// Its action runs on entry, or, with an action button, when the button is pressed while the
// kitten stands in the zone. The action plays an animation on the kitten (and hides the movement
// controls for a few seconds), may count a food item or a drink, may swap scene objects, and then
// shows the next stage of the route, or, at the last checkpoint, completes the level.
//
// Timelines from the action at 0 s (game time):
//   eating    counts one food item, controls back at 4 s, item change at 3 s (if still here)
//   drinking  counts one drink, controls back at 2 s, item change at 0.6 s, overhead bar filling
//             over 0.8 s and gone at 3 s
//   plain     counts nothing, controls back at 2 s, item change at once
// With a next stage the checkpoint is removed at 2 s (never in level 4, where it stays and can
// run again); the last one completes the level and is removed at 1 s. What is scheduled on the
// checkpoint (item change, the level-4 chase) goes with it; what is scheduled on the controller
// (controls, overhead canvas) always runs.
#include <string>
#include <vector>

#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Routine.hpp"
#include "game/objectives/ActionOffer.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class GameManager;
class Button;
class Canvas;
class Image;

class DirectionCheckpoint : public Component {
private:
    bool Eating = false;      // counts one food item
    bool Drinking = false;    // counts one drink; shows the kitten's overhead canvas in blue
    bool b_Animator = false;  // for a kitten without PlayerAnimationC: states (set) or clips (clear)

public:
    bool RunCat = false;              // the action starts the controller's chase (level 4)
    ObjectHandle NextParticle;        // the next stage, shown by the action; empty on the last
    ObjectHandle OnObject;            // when set, the action swaps OnItems and OffItems
    ObjectHandle Player;              // the kitten, taken on entry
    ObjectHandle mainModel;           // the kitten's model, taken on entry
    std::vector<ObjectHandle> OnItems;
    std::vector<ObjectHandle> OffItems;
    Ref<GameManager> GM;
    ClipRef ActionAnim;               // without it the checkpoint does no action
    Ref<Button> ActionButton;         // without it the action runs on entry
    Ref<Canvas> PlayerCanvas;         // the kitten's overhead canvas (drinking)
    SoundRef EatSound;
    std::string ActionText;           // the action button's word here; unset, "Drink", "Eat" or "Pick up" by kind

    static void Describe(TypeBuilder<DirectionCheckpoint>& t);

    void OnZoneEnter(const ZoneEvent& e) override;
    void OnZoneExit(const ZoneEvent& e) override;
    void OnRemove() override;

    void CheckPointTask();
    void ItemChange();

    // What content sets per checkpoint, for code that builds one (tools, tests).
    void SetKind(bool eating, bool drinking) { Eating = eating; Drinking = drinking; }
    void SetAnimatorMode(bool animator) { b_Animator = animator; }
    bool eating() const { return Eating; }
    bool drinking() const { return Drinking; }
    // The action button answers with this checkpoint's action now.
    bool armed() const;

private:
    // The delayed finale: level content starts it by name.
    Routine WaitForSuccess();
    // The overhead bar rising from empty to full as the kitten drinks.
    Routine FillDrinkBar(Ref<Image> bar);
    void PlayOnKitten(const SoundRef& sound);
    void PlayActionAnim();

    ActionOffer offer_;
};

} // namespace pt
