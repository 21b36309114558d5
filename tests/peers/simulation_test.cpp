#include "support/simulation/simulation.h"

#include <cstdio>

#include "core/data/construction_data.h"
#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "world/building/construction.h"
#include "world/objects/destructible.h"
#include "world/objects/item.h"

namespace Thistlewake {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

// thistlewake-simulate plays the long version, with seven guests and over many seeds.
TEST(Simulation, PeersAgreeAndNothingIsDoubledOrLost) {
    test::Simulation simulation(1, /*guests=*/3);
    simulation.Play(20);
    simulation.SendAway(1, /*crash=*/true, 15);
    simulation.SendAway(3, /*crash=*/false, 10);
    simulation.Play(10);
    simulation.Save();
    simulation.Play(15);
    ASSERT_THAT(simulation.Check(), IsEmpty());

    simulation.Travel();
    simulation.Play(30);
    for (int i = 0; i < 20 && !simulation.FindIdleness().empty(); ++i) simulation.Play(10);
    ASSERT_THAT(simulation.Check(), IsEmpty());
    EXPECT_THAT(simulation.FindIdleness(), IsEmpty()) << simulation.Summary();
}

TEST(Simulation, EachCheckFindsAPlantedFault) {
    test::Simulation simulation(2, /*guests=*/1);
    ASSERT_THAT(simulation.Check(), IsEmpty());
    EXPECT_THAT(simulation.FindIdleness(), AllOf(Contains("no Craft"), Contains("player 1 idled")));

    simulation.Host()([] {
        Item::Create(ItemData::Get("rope"), {});
        PlayerCharacter::GetSelf()->GetInventoryData()->RemoveItem("wood", 1);
        PlayerCharacter::GetSelf()->GetSData()->gold += 5;
    });
    simulation.Save();
    simulation.Guest(1)([] { Item::GetNearest({})->Object().Destroy(); });
    // After each of the guest's frames, or the host would put these two right.
    simulation.Guest(1).frozen = true;
    simulation.game.onStep.Subscribe([&] {
        simulation.Guest(1).GetRuntime().Frame(simulation.game.frame_time);
        simulation.Guest(1)([] {
            PlayerCharacter::GetSelf()->GetSData()->gold = 999;
            PlayerCharacter::GetSelf()->GetInventoryData()->SetInventoryItem(0, nullptr);
        });
    });

    const test::Simulation::Faults faults = simulation.Check();
    for (const char* fault :
         {"the world holds 1 rope, not 0", "the world holds 19 wood, not 20",
          "the world holds 125 gold, not 120", "in the saved file the world holds 1 rope",
          "lacks object", "lacks inventory", "alone has player 1: 999 gold"}) {
        EXPECT_THAT(faults, Contains(HasSubstr(fault)));
    }
}

// The host builds a chest beside itself and puts its first stack of `item` in there.
std::string StoreInANewChest(test::Simulation& simulation, const char* item) {
    std::string chest;
    simulation.Host()([&] {
        const engine::Vec3 beside = PlayerCharacter::GetSelf()->Position() + engine::Vec3{1, 0, 0};
        chest = Construction::Create(ConstructionData::Get("chest"), beside)->GetUID();
    });
    simulation.Play(0.5);
    simulation.Host()([&] {
        PlayerCharacter& me = *PlayerCharacter::GetSelf();
        const InventoryPtr pockets = me.GetInventoryData();
        me.Inventory().MoveItem({pockets, pockets->GetFirstItemSlot(item)},
                                {InventoryData::Get(InventoryType::Storage, chest), 0});
    });
    simulation.Play(0.5);
    return chest;
}

int CountStored(test::Simulation& simulation, const std::string& chest, const char* item) {
    return simulation.Host()(
        [&] { return InventoryData::Get(InventoryType::Storage, chest)->CountItem(item); });
}

// The host drops its first stack of `item` and picks it up again.
void DropAndTake(test::Simulation& simulation, const char* item) {
    simulation.Host()([&] {
        PlayerCharacter& me = *PlayerCharacter::GetSelf();
        me.Inventory().DropItem(me.GetInventoryData()->GetFirstItemSlot(item));
    });
    simulation.Play(0.5);
    simulation.Host()([&] {
        PlayerCharacter& me = *PlayerCharacter::GetSelf();
        me.Inventory().TakeItem(Item::GetAll().Nearest(
            me.Position(), 3, [&](const Item& it) { return it.data->id == item; }));
    });
    simulation.Play(1);
}

// What a broken chest held lies by it once, though its inventory stays behind in the save.
TEST(Simulation, ABrokenChestSpillsItsContentsOnce) {
    test::Simulation simulation(3, /*guests=*/1);
    DropAndTake(simulation, "wood");  // so that the stack's uid has been seen before
    const std::string spilled = StoreInANewChest(simulation, "wood");
    ASSERT_GT(CountStored(simulation, spilled, "wood"), 0);
    simulation.Host()([&] { Construction::GetByUID(spilled)->Kill(); });
    EXPECT_THAT(simulation.Check(), IsEmpty());
    EXPECT_GT(CountStored(simulation, spilled, "wood"), 0);

    // Contents that vanish with their chest are missed.
    const std::string lost = StoreInANewChest(simulation, "stick");
    const int sticks = CountStored(simulation, lost, "stick");
    ASSERT_GT(sticks, 0);
    simulation.Host()([&] { Construction::GetByUID(lost)->Find<Destructible>()->KillNoLoot(); });
    int missing = 0;
    for (const std::string& fault : simulation.Check()) {
        int held = 0;
        int due = 0;
        if (std::sscanf(fault.c_str(), "the world holds %d stick, not %d", &held, &due) == 2) {
            missing = due - held;
        }
    }
    EXPECT_EQ(missing, sticks);
}

}  // namespace
}  // namespace Thistlewake
