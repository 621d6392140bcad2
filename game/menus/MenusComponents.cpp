/*
 * Gives the component registry the menu classes, each paired with the text name it is registered
 * under.
 */
#include "game/menus/MenusComponents.hpp"

#include "engine/runtime/TypeBuilder.hpp"
#include "game/menus/AfterSomeSeconds.hpp"
#include "game/menus/CLManager.hpp"
#include "game/menus/CLProgress.hpp"
#include "game/menus/ChoseObjType.hpp"
#include "game/menus/DeveloperTool.hpp"
#include "game/menus/InAppPurchase.hpp"
#include "game/menus/LoadingBeforeMenu.hpp"
#include "game/menus/LoadingScript.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/MenuManager.hpp"
#include "game/menus/MusicOn.hpp"
#include "game/menus/SettingsPanel.hpp"
#include "game/menus/UIAnim.hpp"

namespace pt {

// Each string spells its class name exactly, "UIAnim" for UIAnim, but the two are not tied
// together: renaming a class leaves the registered name as it was until the string is changed too.
// A new menu component needs its header above and a line here.
void RegisterMenusComponents(ComponentRegistry& registry) {
    Register<CLManager>(registry, "CLManager");
    Register<CLProgress>(registry, "CLProgress");
    Register<LoadingScript>(registry, "LoadingScript");
    Register<MainMenu>(registry, "MainMenu");
    Register<MenuManager>(registry, "MenuManager");
    Register<LoadingBeforeMenu>(registry, "LoadingBeforeMenu");
    Register<MusicOn>(registry, "MusicOn");
    Register<UIAnim>(registry, "UIAnim");
    Register<AfterSomeSeconds>(registry, "AfterSomeSeconds");
    Register<InAppPurchase>(registry, "InAppPurchase");
    Register<ChoseObjType>(registry, "ChoseObjType");
    Register<SettingsPanel>(registry, "SettingsPanel");
    Register<DeveloperTool>(registry, "DeveloperTool");
}

} // namespace pt
