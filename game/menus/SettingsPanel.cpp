/*
 * Runs the settings panel's buttons and keeps its labels true to values that live elsewhere:
 * volumes in the audio service, fullscreen in the device, and the music switch in the enabled
 * state of the audio source beside MusicOn. The volume, music and fullscreen handlers change the
 * owner first and then call Refresh, which reads everything back, so the panel holds no copy that
 * could drift. The update handles only the back key, and the credits are read once, at creation.
 */
#include "game/menus/SettingsPanel.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/level/GameManager.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/MusicOn.hpp"

namespace pt {

SettingsPanel* SettingsPanel::instance = nullptr;

void SettingsPanel::Describe(TypeBuilder<SettingsPanel>& t) {
    t.Field("Panel", &SettingsPanel::Panel);
    t.Field("ConfirmReset", &SettingsPanel::ConfirmReset);
    t.Field("Controls", &SettingsPanel::Controls);
    t.Field("Credits", &SettingsPanel::Credits);
    t.Field("MusicVolumeText", &SettingsPanel::MusicVolumeText);
    t.Field("SoundVolumeText", &SettingsPanel::SoundVolumeText);
    t.Field("MusicText", &SettingsPanel::MusicText);
    t.Field("MusicIcon", &SettingsPanel::MusicIcon);
    t.Field("MusicOnIcon", &SettingsPanel::MusicOnIcon);
    t.Field("MusicOffIcon", &SettingsPanel::MusicOffIcon);
    t.Field("FullscreenText", &SettingsPanel::FullscreenText);
    t.Field("CreditsText", &SettingsPanel::CreditsText);
    t.Field("ClickSound", &SettingsPanel::ClickSound);
    t.Field("VolumeStep", &SettingsPanel::VolumeStep);
    t.Op("Open", &SettingsPanel::Open);
    t.Op("Close", &SettingsPanel::Close);
    t.Op("MusicLouder", &SettingsPanel::MusicLouder);
    t.Op("MusicQuieter", &SettingsPanel::MusicQuieter);
    t.Op("SoundLouder", &SettingsPanel::SoundLouder);
    t.Op("SoundQuieter", &SettingsPanel::SoundQuieter);
    t.Op("ToggleMusic", &SettingsPanel::ToggleMusic);
    t.Op("ToggleFullscreen", &SettingsPanel::ToggleFullscreen);
    t.Op("AskReset", &SettingsPanel::AskReset);
    t.Op("EraseProgress", &SettingsPanel::EraseProgress);
    t.Op("KeepProgress", &SettingsPanel::KeepProgress);
    t.Op("ShowControls", &SettingsPanel::ShowControls);
    t.Op("HideControls", &SettingsPanel::HideControls);
    t.Op("ShowCredits", &SettingsPanel::ShowCredits);
    t.Op("HideCredits", &SettingsPanel::HideCredits);
}

// ---------------------------------------------------------------- lifecycle

void SettingsPanel::OnCreate() {
    instance = this;
    // Missing references are only logged here; the handlers test each handle before using it, so a
    // partly wired panel still runs with what it has.
    std::string where = "SettingsPanel on '" + object().Path() + "': ";
    if (!Panel) log().Error(where + "Panel is not set");
    if (!ConfirmReset) log().Error(where + "ConfirmReset is not set");
    if (!Controls) log().Error(where + "Controls is not set");
    if (!Credits) log().Error(where + "Credits is not set");
    if (!MusicVolumeText || !SoundVolumeText || !MusicText || !FullscreenText) log().Error(where + "a label is not set");
    if (!object().Get<AudioSource>()) log().Error(where + "no AudioSource on the panel's object for the button click");
    ReadCredits();
}

void SettingsPanel::OnRemove() {
    // If another panel has already taken over the pointer, the one going away leaves it alone.
    if (instance == this) instance = nullptr;
}

void SettingsPanel::OnUpdate() {
    Input& input = scene().input();
    // This comes before the early return because the panel is already closed while the flag is
    // set; below the return, the flag would stay set after the key was let go.
    if (!input.GetKey(Key::Back)) backHeldAfterClose_ = false;
    if (!input.GetKeyDown(Key::Back) || !isOpen()) return;
    // The back key closes what is on top: the question or the chart first, then the panel.
    if (ConfirmReset && ConfirmReset->activeSelf()) KeepProgress();
    else if (Controls && Controls->activeSelf()) HideControls();
    else if (Credits && Credits->activeSelf()) HideCredits();
    else Close();
    // After Close this is true until the key is up. When only the question, chart or credits were
    // closed, the panel is still open, so the flag stays false and isOpen alone keeps the key from
    // the menu.
    backHeldAfterClose_ = !isOpen();
}

// ---------------------------------------------------------------- button handlers

bool SettingsPanel::isOpen() const { return Panel && Panel->activeSelf(); }

// The labels are refreshed before the panel is shown, since volumes, music or the window may have
// changed while it was closed.
void SettingsPanel::Open() {
    Click();
    Refresh();
    if (Panel) Panel->Show();
}

// The child parts are hidden as well, so the next Open does not bring back a question or chart
// left showing.
void SettingsPanel::Close() {
    Click();
    if (ConfirmReset) ConfirmReset->Hide();
    if (Controls) Controls->Hide();
    if (Credits) Credits->Hide();
    if (Panel) Panel->Hide();
}

// The first argument picks the channel, true for music and false for sound; the sign of the step
// gives the direction.
void SettingsPanel::MusicLouder() { StepVolume(true, VolumeStep); }
void SettingsPanel::MusicQuieter() { StepVolume(true, -VolumeStep); }
void SettingsPanel::SoundLouder() { StepVolume(false, VolumeStep); }
void SettingsPanel::SoundQuieter() { StepVolume(false, -VolumeStep); }

void SettingsPanel::ToggleMusic() {
    AudioSource* music = Music();
    // No music object, or one without an audio source, counts as off.
    bool on = music && music->enabled();
    // On the main menu its own switch does it, so the panel and the menu behave as one.
    if (MainMenu* menu = MainMenu::instance) {
        if (on) menu->OffMusic();
        else menu->OnMusic();
    } else if (music) {
        if (!on) Click();  // as the menu's switch: a click going on, none going off
        music->SetEnabled(!on);
    }
    Refresh();
}

// The label is set from what the device reports after the change, not from what was asked for.
void SettingsPanel::ToggleFullscreen() {
    Click();
    Device& device = scene().device();
    device.SetFullscreen(!device.fullscreen());
    Refresh();
}

void SettingsPanel::AskReset() {
    Click();
    if (ConfirmReset) ConfirmReset->Show();
}

void SettingsPanel::EraseProgress() {
    Click();
    // Progress goes; the player's settings stay (the store is wiped whole, so they are written back).
    Device& device = scene().device();
    // Fullscreen has to be read before the wipe and set again after it. The volumes need no such
    // copy: the audio service still holds them, and SaveVolumes must follow ClearAll or its values
    // would be wiped with the rest.
    bool fullscreen = device.fullscreen();
    ProgressStore(scene().store()).ClearAll();
    scene().audio().SaveVolumes();
    if (fullscreen) device.SetFullscreen(true);
    if (ConfirmReset) ConfirmReset->Hide();
    if (MainMenu* menu = MainMenu::instance) menu->ShowCoins();
    // A level under the panel was started from what is now erased: back to the menu.
    if (GameManager::Instance) scene().Load("MainMenu");
}

void SettingsPanel::KeepProgress() {
    Click();
    if (ConfirmReset) ConfirmReset->Hide();
}

void SettingsPanel::ShowControls() {
    Click();
    if (Controls) Controls->Show();
}

void SettingsPanel::HideControls() {
    Click();
    if (Controls) Controls->Hide();
}

void SettingsPanel::ShowCredits() {
    Click();
    if (Credits) Credits->Show();
}

void SettingsPanel::HideCredits() {
    Click();
    if (Credits) Credits->Hide();
}

// ---------------------------------------------------------------- helpers

void SettingsPanel::Refresh() {
    Audio& audio = scene().audio();
    // Rounded rather than cut off, so a float just under a whole percent does not show one too
    // low: 0.8 gives "80%".
    auto percent = [](float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; };
    if (MusicVolumeText) MusicVolumeText->text = "Music volume " + percent(audio.channelVolume(AudioChannel::Music));
    if (SoundVolumeText) SoundVolumeText->text = "Sound volume " + percent(audio.channelVolume(AudioChannel::Sound));
    AudioSource* music = Music();
    // Playing here means the source is enabled; the volume plays no part, so at volume 0 the label
    // can still read "Music: on".
    const bool playing = music && music->enabled();
    if (MusicText) MusicText->text = playing ? "Music: on" : "Music: off";
    if (MusicIcon) MusicIcon->sprite = playing ? MusicOnIcon : MusicOffIcon;
    if (FullscreenText) FullscreenText->text = scene().device().fullscreen() ? "Fullscreen: on" : "Fullscreen: off";
}

// VolumeStep is also the divisor that finds the nearest step, so content must not set it to 0.
void SettingsPanel::StepVolume(bool music, float by) {
    Audio& audio = scene().audio();
    AudioChannel channel = music ? AudioChannel::Music : AudioChannel::Sound;
    // Whole steps, so ten presses down always reach exactly 0.
    float steps = std::round((audio.channelVolume(channel) + by) / VolumeStep);
    // A volume off the grid is pulled onto it: 0.72 plus 0.1 is 0.82, or 8.2 steps of 0.1, which
    // rounds to 8 and sets 0.8.
    audio.SetChannelVolume(channel, steps * VolumeStep);
    Click();  // after the change: the sound volume's click is heard at its new level
    Refresh();
}

void SettingsPanel::Click() {
    // Without an audio source on the panel's object the buttons still work, only silently.
    if (AudioSource* speaker = object().Get<AudioSource>()) speaker->PlayOneShot(ClickSound, 0.5f);
}

void SettingsPanel::ReadCredits() {
    // The text is the only use of the file, so without it nothing is read.
    if (!CreditsText) return;
    // One pack a line, "what | pack | author | licence | folders" (the folders are for the files'
    // sake, not shown); '#' lines are comments.
    // The content folder is the one the world was built with.
    const std::filesystem::path& folder = scene().options().contentFolder;
    std::ifstream in(folder / "credits.txt");
    // On a missing file the text keeps whatever it held before.
    if (!in) {
        log().Error("credits.txt: the credits file is missing from the content folder");
        return;
    }
    std::string text, line;
    // The number counts skipped lines too, so an error names the line as an editor shows it.
    for (int number = 1; std::getline(in, line); ++number) {
        // Only a fully empty line or a '#' in the first column is skipped; a line of spaces goes
        // on and is reported as malformed.
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> parts;
        // Splits at each bar and leaves after the piece with no bar behind it, so four bars give
        // five parts and a bar at the very end gives a last, empty one.
        for (size_t start = 0;;) {
            size_t bar = line.find('|', start);
            std::string part = line.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            // Trims spaces only: in " pack " a is 1 and b is 4, so four characters are kept. A
            // part with nothing but spaces finds no a and becomes empty.
            size_t a = part.find_first_not_of(' '), b = part.find_last_not_of(' ');
            parts.push_back(a == std::string::npos ? "" : part.substr(a, b - a + 1));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        // The pack, author and licence must be filled in; the first and last parts may be empty as
        // long as their bars are there. A bad line is dropped and the rest are still shown.
        if (parts.size() != 5 || parts[1].empty() || parts[2].empty() || parts[3].empty()) {
            log().Error("credits.txt:" + std::to_string(number) + ": expected 'what | pack | author | licence | folders'");
            continue;
        }
        // "Trees | Forest | Ann | CC0 | trees" becomes "Trees: Forest by Ann, CC0". The line break
        // goes before every entry but the first.
        text += (text.empty() ? "" : "\n") + parts[0] + ": " + parts[1] + " by " + parts[2] + ", " + parts[3];
    }
    CreditsText->text = text + "\n\nSounds, props and textures are made by the game itself.";
}

// Looked up anew at each call, because the surviving music object can come and go apart from the
// panel. Callers must expect null.
AudioSource* SettingsPanel::Music() const {
    Object* music = MusicOn::instance ? &MusicOn::instance->object() : nullptr;
    return music ? music->Get<AudioSource>() : nullptr;
}

} // namespace pt
