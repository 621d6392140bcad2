#include "game/menus/MainMenu.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ads/AdManager.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/menus/MusicOn.hpp"

namespace pt {

MainMenu* MainMenu::instance = nullptr;

void MainMenu::Describe(TypeBuilder<MainMenu>& t) {
    t.Field("MainCanvas", &MainMenu::MainCanvas);
    t.Field("ExitCanvas", &MainMenu::ExitCanvas);
    t.Field("ButonClick", &MainMenu::ButonClick);
    t.Field("NotAvailablePopup", &MainMenu::NotAvailablePopup);
    t.Field("TotalCoins", &MainMenu::TotalCoins);
    t.Field("TotalCoinsText", &MainMenu::TotalCoinsText);
    t.Field("BackgroundMusic", &MainMenu::BackgroundMusic);
    t.Field("BackCamera", &MainMenu::BackCamera);
    t.Field("MenuMange", &MainMenu::MenuMange);
    t.Field("RateUsPanel", &MainMenu::RateUsPanel);
    t.Field("playButton", &MainMenu::playButton);
    t.Field("LoadingAfterMenu", &MainMenu::LoadingAfterMenu);
    t.Field("MainPanel", &MainMenu::MainPanel);
    t.Op("PlayLevel", &MainMenu::PlayLevel);
    t.Op("f_SkinPanel", &MainMenu::f_SkinPanel);
    t.Op("ShowExitCanvas", &MainMenu::ShowExitCanvas);
    t.Op("NOExit", &MainMenu::NOExit);
    t.Op("YesExit", &MainMenu::YesExit);
    t.Op("RateUS", &MainMenu::RateUS);
    t.Op("MoreGames", &MainMenu::MoreGames);
    t.Op("Reset", &MainMenu::Reset);
    t.Op("Notavailablepopup", &MainMenu::Notavailablepopup);
    t.Op("ShowTarget", &MainMenu::ShowTarget);
    t.Op("HideTarget", &MainMenu::HideTarget);
    t.Op("OnMusic", &MainMenu::OnMusic);
    t.Op("OffMusic", &MainMenu::OffMusic);
    t.Op("CanvasIntrectableON", &MainMenu::CanvasIntrectableON);
    t.Op("CanvasIntrectableOF", &MainMenu::CanvasIntrectableOF);
    t.Op("ButtonClickSound", &MainMenu::ButtonClickSound);
}

// ---------------------------------------------------------------- lifecycle

void MainMenu::OnCreate() {
    // The references every button leans on are checked when the menu is made, so a broken layout
    // is named in the first frame's log rather than found by a player's tap.
    std::string where = "MainMenu on '" + object().Path() + "': ";
    if (!MainCanvas) log().Error(where + "MainCanvas is not set");
    if (!ExitCanvas) log().Error(where + "ExitCanvas is not set");
    if (!TotalCoinsText) log().Error(where + "TotalCoinsText is not set");
    if (!BackCamera) log().Error(where + "BackCamera is not set");
    if (!object().Get<AudioSource>()) log().Error(where + "no AudioSource on the menu's object for the button click");
}

void MainMenu::OnStart() {
    instance = this;
    TotalCoins = ProgressStore(scene().store()).ReadInt(StoreKeys::TotalMoney);
    if (TotalCoinsText) TotalCoinsText->text = std::to_string(TotalCoins);
    // A level left paused (its pause box, its dialogs) would otherwise freeze the menu's waits.
    scene().SetTimeScale(1);
    if (BackCamera) BackCamera->object().Show();
}

void MainMenu::OnUpdate() {
    // A press that went down on this screen, not the Back that left the one before and is still
    // held; the shown dialog keeps a second press from opening it again.
    if (scene().input().GetKeyDown(Key::Back) && ExitCanvas && !ExitCanvas->object().activeSelf()) ShowExitCanvas();
}

void MainMenu::OnRemove() {
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------- button handlers

void MainMenu::PlayLevel() {
    ButtonClickSound();
    // Always by way of the shop, where the kitten is dressed; the shop leads on to the selector.
    scene().Load("Inapp");
}

void MainMenu::f_SkinPanel() { scene().Load("Inapp"); }

void MainMenu::ShowExitCanvas() {
    ButtonClickSound();
    if (ExitCanvas) ExitCanvas->object().Show();
    CanvasIntrectableOF();
}

void MainMenu::NOExit() {
    ButtonClickSound();
    if (ExitCanvas) ExitCanvas->object().Hide();
    CanvasIntrectableON();
}

void MainMenu::YesExit() {
    ButtonClickSound();
    scene().device().Quit();
}

void MainMenu::RateUS() {
    ButtonClickSound();
    if (AdManager::instance) AdManager::instance->RateUs();
}

void MainMenu::MoreGames() {
    ButtonClickSound();
    if (AdManager::instance) AdManager::instance->MoreGames();
}

void MainMenu::Reset() {
    ButtonClickSound();
    // The store only: the coin label keeps its number until the menu starts again.
    ProgressStore(scene().store()).ClearAll();
}

void MainMenu::Notavailablepopup() {
    if (NotAvailablePopup) NotAvailablePopup->object().Hide();
}

void MainMenu::ShowTarget(ObjectHandle target) {
    ButtonClickSound();
    if (target) target->Show();
}

void MainMenu::HideTarget(ObjectHandle target) {
    ButtonClickSound();
    if (target) target->Hide();
}

void MainMenu::OnMusic() {
    ButtonClickSound();
    if (AudioSource* music = Music()) music->SetEnabled(true);
}

void MainMenu::OffMusic() {
    if (AudioSource* music = Music()) music->SetEnabled(false);
}

void MainMenu::CanvasIntrectableON() {
    if (MainCanvas) MainCanvas->interactable = true;
}

void MainMenu::CanvasIntrectableOF() {
    if (MainCanvas) MainCanvas->interactable = false;
}

void MainMenu::ButtonClickSound() {
    if (AudioSource* speaker = object().Get<AudioSource>()) speaker->PlayOneShot(ButonClick, 0.5f);
}

AudioSource* MainMenu::Music() const {
    Object* music = BackgroundMusic.Get();
    if (!music && MusicOn::instance) music = &MusicOn::instance->object();
    return music ? music->Get<AudioSource>() : nullptr;
}

} // namespace pt
