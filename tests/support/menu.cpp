/*
 * Takes a device through the main menu, into a world and back, and prepares assets and saves for
 * that. A MenuUser loads the menu scene as it is built, so its other steps can start from an open
 * menu. Steps that change the scene end in WaitForWorld or WaitForMenu, which need both the
 * scene's own object and lifted covers before they return. StartWorldsIn and WriteWorld work on
 * files alone, ahead of the menus that read them.
 */
#include "support/menu.h"

#include <stdexcept>

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "engine/scene/scene.h"
#include "frontend/menu/menu.h"
#include "player/player_character.h"
#include "services/service_settings.h"
#include "ui/panels/modal_panels.h"
#include "ui/toolkit/black_panel.h"

namespace test {

using namespace Thistlewake;

namespace {

bool IsUncovered() {
    return BlackPanel::Get() && BlackPanel::Get()->IsFullyHidden() &&
           ConnectingPanel::Get()->IsFullyHidden();
}

}  // namespace

void StartWorldsIn(Game& game, const std::string& scene) {
    // Doubled braces come out as single ones. The scene's name is pasted in as it is, so it must
    // need no JSON escapes.
    game.WriteAsset("data/game", engine::Format(R"({{"class": "GameData", "defaultScene": "{}",
                                                    "random_names": ["Robin"]}})",
                                                scene));
}

// The items go to player 0, each in the slot numbered by its equip_slot, so two items for one slot
// cannot both be worn. Each id must be one that ItemData knows.
std::string WriteWorld(const std::string& user, const std::string& character,
                       const std::vector<std::string>& worn, int day) {
    SaveData world(Menu::MakeSaveName(user, character));
    world.scene = "Blank";
    world.day = day;
    // Each finished day counts 1200 and one is added: day 1 gives 1, and day 3 gives 2 * 1200 + 1
    // = 2401.
    world.play_time = static_cast<float>(day - 1) * 20 * 60 + 1;
    world.GetPlayerCharacter(0)->character = character;
    for (const std::string& id : worn) {
        const ItemData& item = *ItemData::Get(id);
        // One piece at full durability. The uid derives from the id, so listing an id twice would
        // repeat it.
        const InventoryItemData stack{id, 1, item.durability, id + "_uid"};
        world.GetInventory(InventoryType::Equipment, 0)
            ->SetInventoryItem(static_cast<int>(item.equip_slot),
                               std::make_shared<InventoryItemData>(stack));
    }
    if (!SaveData::WriteToFile(std::string(world.filename), world)) {
        throw std::runtime_error("The world was not written");
    }
    return world.filename;
}

MenuUser::MenuUser(Game& game, Device& device) : User(game, device), game(game), device(device) {
    device.Use();
    if (!engine::Scene::Current().LoadNow("Menu1")) throw std::runtime_error("No main menu");
    WaitForMenu();
}

void MenuUser::Choose(std::string_view what) {
    Tap(what);
    game.Run(0.3);
}

void MenuUser::WaitForWorld() {
    device.Use();
    if (!game.RunUntil([] { return PlayerCharacter::GetSelf() && IsUncovered(); })) {
        throw std::runtime_error("The world did not open");
    }
}

void MenuUser::WaitForMenu() {
    device.Use();
    // The menu's object can exist while a cover still hides it, and a tap would then come too
    // early.
    const auto is_open = [] { return engine::Scene::Current().Find<Menu>() && IsUncovered(); };
    // The cloud's answers come in real time.
    const bool opened =
        services::ServiceUrl().empty() ? game.RunUntil(is_open) : game.RunInRealTimeUntil(is_open);
    if (!opened) throw std::runtime_error("The menu did not open");
}

void MenuUser::CreateWorld(const std::string& name) {
    Choose("Play");
    // This button is tapped only if Play led to a screen that has it; otherwise the name is typed
    // at once.
    if (Sees("Load/New")) Choose("Load/New");
    TypeInto("Create/Name", name);
    Tap("Create world");
    WaitForWorld();
}

void MenuUser::LoadWorld() {
    Choose("Play");
    Tap("Continue");
    WaitForWorld();
}

// Saving comes before quitting, while the world is still loaded.
void MenuUser::SaveAndQuit() {
    Choose("PauseButton");
    Tap("Pause/Save");
    Tap("Pause/Quit");
    WaitForMenu();
}

}  // namespace test
