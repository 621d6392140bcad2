#pragma once
// The settings panel, opened from the main menu and from a level's pause dialog: the music and
// sound volumes (saved in the store by the audio service, so they hold after a restart), the music
// switch (the main menu's own OnMusic / OffMusic when the menu is there, so it keeps their
// behaviour: nothing stored, music on again after a restart), fullscreen, the controls for touch,
// keyboard and gamepad as a chart, the credits, and erasing all progress behind the question "Erase all
// progress?".
//
// The component sits on its canvas object, which stays shown; Panel, ConfirmReset, Controls and
// Credits are
// its hidden children, each with a backdrop that keeps presses (and the gamepad's focus) from what
// lies under it. The back key closes the topmost part; while it is held after that, the menu
// under the panel does not take it too (blocksBack).
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class AudioSource;
class Image;
class Text;

class SettingsPanel : public Component {
public:
    // The panel of the running scene: set when it is made, cleared when it goes.
    static SettingsPanel* instance;

    ObjectHandle Panel;          // the panel itself, hidden until opened
    ObjectHandle ConfirmReset;   // "Erase all progress?"
    ObjectHandle Controls;       // the controls chart
    ObjectHandle Credits;        // who made the art, and under which licence
    Ref<Text> MusicVolumeText;   // "Music volume 80%"
    Ref<Text> SoundVolumeText;   // "Sound volume 80%"
    Ref<Text> MusicText;         // "Music: on" / "Music: off"
    Ref<Image> MusicIcon;        // the music switch's icon, showing whether the music plays
    SpriteRef MusicOnIcon;
    SpriteRef MusicOffIcon;
    Ref<Text> FullscreenText;    // "Fullscreen: on" / "Fullscreen: off"
    Ref<Text> CreditsText;       // filled from the content's credits.txt when the panel is made
    SoundRef ClickSound;         // played by the panel's own audio source
    float VolumeStep = 0.1f;     // one press of - or +

    static void Describe(TypeBuilder<SettingsPanel>& t);

    void OnCreate() override;
    void OnUpdate() override;
    void OnRemove() override;

    // ---- button handlers
    void Open();
    void Close();
    void MusicLouder();
    void MusicQuieter();
    void SoundLouder();
    void SoundQuieter();
    void ToggleMusic();
    void ToggleFullscreen();
    void AskReset();
    void EraseProgress();
    void KeepProgress();
    void ShowControls();
    void HideControls();
    void ShowCredits();
    void HideCredits();

    bool isOpen() const;
    // Whether the back key belongs to the panel now: it is open, or the key that closed it is
    // still held.
    bool blocksBack() const { return isOpen() || backHeldAfterClose_; }
    // Brings the texts up to date with the volumes, the music and the window.
    void Refresh();

private:
    void Click();
    void StepVolume(bool music, float by);
    AudioSource* Music() const;
    void ReadCredits();
    bool backHeldAfterClose_ = false;
};

} // namespace pt
