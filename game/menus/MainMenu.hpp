#pragma once
// The main menu: the coin balance, the way into the shop, the store links, the music switch and
// the exit dialog; its settings button opens the SettingsPanel. It also undoes what a level may leave behind: a paused clock (the menu runs at
// time scale 1 from its first frame) and a hidden background camera.
//
// Two states: the menu (exit dialog hidden, MainCanvas interactable) and the exit dialog (shown,
// MainCanvas blocked). The back key opens the dialog; while it is open the key does nothing more.
//
// The music buttons switch the surviving music object's audio source. On a visit back to the menu
// the scene's own music object has already removed itself (MusicOn keeps the first one), so an
// empty BackgroundMusic falls back to the surviving one.
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class AudioSource;
class Camera;
class CanvasGroup;
class Image;
class Text;

class MainMenu : public Component {
public:
    // The running menu: set when it starts, cleared when it goes. Nothing else reads it.
    static MainMenu* instance;

    Ref<CanvasGroup> MainCanvas;   // the menu's interface; its group blocks or frees every button
    Ref<Image> ExitCanvas;         // the exit dialog, hidden until asked for
    SoundRef ButonClick;           // the button click
    Ref<Image> NotAvailablePopup;  // "no video available"
    int TotalCoins = 0;            // the balance read at start
    Ref<Text> TotalCoinsText;      // its label
    ObjectHandle BackgroundMusic;  // the music object the music buttons switch
    Ref<Camera> BackCamera;        // the camera behind the menu

    // Parts of the layout kept for the content's sake; no operation uses them.
    ObjectHandle MenuMange;
    ObjectHandle RateUsPanel;
    ObjectHandle playButton;
    ObjectHandle LoadingAfterMenu;
    ObjectHandle MainPanel;

    static void Describe(TypeBuilder<MainMenu>& t);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnRemove() override;

    // ---- button handlers
    void PlayLevel();
    void f_SkinPanel();
    void ShowExitCanvas();
    void NOExit();
    void YesExit();
    void RateUS();
    void MoreGames();
    void Notavailablepopup();
    void ShowTarget(ObjectHandle target);
    void HideTarget(ObjectHandle target);
    void OnMusic();
    void OffMusic();
    void CanvasIntrectableON();
    void CanvasIntrectableOF();
    void ButtonClickSound();
    // Shows the stored balance in the coin label (after the settings panel erased the progress).
    void ShowCoins();

private:
    // The audio source the music buttons switch; null when there is no music object at all.
    AudioSource* Music() const;
};

} // namespace pt
