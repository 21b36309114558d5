#include "support/simulation/simulation.h"

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "player/player_character.h"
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
    for (const char* fault : {"the world holds 1 rope, not 0", "the world holds 19 wood, not 20",
                              "in the saved file the world holds 1 rope", "lacks object",
                              "lacks inventory", "alone has player 1: 999 gold"}) {
        EXPECT_THAT(faults, Contains(HasSubstr(fault)));
    }
}

}  // namespace
}  // namespace Thistlewake
