#include <gmock/gmock.h>

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/save/save_system.h"
#include "engine/os/files.h"
#include "engine/sdl/offscreen.h"
#include "engine/widgets/placement.h"
#include "support/menu.h"
#include "support/player.h"
#include "support/virtual_display.h"
#include "world/objects/item.h"

namespace Thistlewake {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr double kPatienceSeconds = 300;

/// The real program, and a twin in this process that gets the same clicks. The twin says where
/// things are and how they should come to look, so nothing here depends on the program's speed.
/// Their worlds differ, but for the camp in which every game starts.
class FirstGame : public testing::Test {
protected:
    /// Waits until the middle of that widget looks in the window as it does on the twin.
    bool ComesToShow(std::string_view widget, double seconds = kPatienceSeconds) {
        const engine::SceneObject* object = test::FindWidget(widget);
        if (!object) throw std::runtime_error("the twin does not show " + std::string(widget));
        const engine::Rect whole = engine::PlacementOf(*object).ScreenRect();
        const Vec2 rim = (whole.max - whole.min) * 0.17f;  // the world shows past round corners
        const engine::Bitmap expected = offscreen.Capture();
        const auto is_alike = [&](const engine::Bitmap& seen) {
            for (const auto& lines : {program->ReadOutputLines(), program->ReadErrorLines()}) {
                for (const std::string& line : lines) log += line + '\n';
            }
            if (program->HasExited()) throw std::runtime_error("the game has ended:\n" + log);
            return test::LookAlike(seen, expected, {whole.min + rim, whole.max - rim});
        };
        return display.WatchUntil(is_alike, seconds);
    }

    void Await(std::string_view widget) {
        if (ComesToShow(widget)) return;
        throw std::runtime_error(engine::Format("{} never showed:\n{}", widget, log));
    }

    void Click(std::string_view widget) {
        Await(widget);
        const Vec2 at = twin.Where(widget);
        display.Click(at);
        twin.Click(at);
        game.Run(0.6);
    }

    void SaveFromPausePanel() {
        Click("PauseButton");
        Click("Pause/Save");
        Await("Pause/Note");
    }

    /// As the program has written it.
    std::shared_ptr<SaveData> SavedWorld() {
        const std::string folder = display.DataHome() + "/thistlewake";
        for (const std::string& file : engine::ListFiles(folder)) {
            if (!file.ends_with(SaveData::extension)) continue;
            return SaveSystem::LoadFile_AnyThread<SaveData>(file, folder);
        }
        throw std::runtime_error("no world has been saved:\n" + log);
    }

    /// Where the program has that spot of the world on its screen.
    Vec2 Locate(Vec3 spot) {
        SaveFromPausePanel();
        Click("Pause/Resume");
        Await("PauseButton");
        me.PlaceAt(SavedWorld()->GetPlayerCharacter(0)->position);
        return me.OnScreen(spot);
    }

    void PickUp(std::string_view item_id, std::string_view slot) {
        const Item* item = engine::Live<Item>().Nearest(Vec3{}, 10, [&](const Item& other) {
            return other.data->id == item_id && !other.IsGone();
        });
        if (!item) throw std::runtime_error("the camp has no " + std::string(item_id));
        const Vec3 spot = item->Position() + Vec3{0, 0.1f, 0};
        const int before = me.Count(item_id);
        const Vec2 at = Locate(spot);
        display.Click(at);
        twin.Click(at);
        if (!game.RunUntil([&] { return me.Count(item_id) > before; })) {
            throw std::runtime_error("the twin did not pick up " + std::string(item_id));
        }
        game.Run(2);

        // A camera that was still gliding, or an animal in the way, makes a click miss.
        for (int tries = 1; !ComesToShow(slot, 15); ++tries) {
            if (tries == 10) throw std::runtime_error("nothing was picked up:\n" + log);
            display.Click(Locate(spot));
        }
    }

    test::VirtualDisplay display;
    const std::unique_ptr<engine::Process> program =
        display.StartGame({"-name=Ann", "-port=0", "-services="});
    std::string log;

    test::Game game;
    test::MenuUser twin{game, game.Add({"-name=Ann"})};
    test::Player me{game, twin.device};
    engine::Offscreen offscreen;
};

TEST_F(FirstGame, IsCreatedPlayedSavedAndFoundAgain) {
    Click("Play");
    Click("Create/Name");
    display.Type("ie");
    twin.Type("ie");
    Click("Create world");
    twin.WaitForWorld();

    PickUp("stick", "Inventory/Slot2");
    PickUp("stick", "Inventory/Slot2");
    PickUp("flint", "Inventory/Slot3");
    for (const char* step : {"CraftButton", "Category1", "Recipe1", "Recipe/Craft"}) Click(step);
    ASSERT_TRUE(game.RunUntil([&] { return me.Count("axe") == 1; }));
    game.Run(2);
    const std::string axe_slot = engine::Format("Inventory/Slot{}", me.SlotOf("axe").slot + 1);
    Await(axe_slot);

    SaveFromPausePanel();
    Click("Pause/Quit");
    twin.WaitForMenu();
    Click("Play");
    Await("Load/World");
    Click("Continue");
    twin.WaitForWorld();
    ASSERT_EQ(me.Count("axe"), 1);
    Await(axe_slot);

    // What happens after the last save is kept when the program is told to stop.
    PickUp("flint", "Inventory/Slot3");
    program->Terminate();
    ASSERT_TRUE(program->Wait(kPatienceSeconds));
    EXPECT_EQ(program->ExitCode(), 0) << log;

    const std::shared_ptr<SaveData> world = SavedWorld();
    EXPECT_THAT(world->filename, testing::StartsWith("Annie_"));
    EXPECT_EQ(world->scene, "Wilds");
    EXPECT_EQ(world->removed_objects.size(), 4u);
    std::vector<std::string> pockets;
    for (const auto& [slot, stack] : world->GetInventory(InventoryType::Inventory, 0)->items) {
        pockets.push_back(engine::Format("{} {}", stack->quantity, stack->item_id));
    }
    EXPECT_THAT(pockets, testing::UnorderedElementsAre("1 note", "1 axe", "1 flint"));
}

}  // namespace
}  // namespace Thistlewake
