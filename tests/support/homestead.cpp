/*
 * Drives a two-player session for tests: one device hosts, a second joins as the guest, and the
 * helpers act through the guest's HUD or ask the host for results. Starting must come first,
 * because it fills the device pointers and the HUD users that the other helpers rely on. Most
 * actions then run the game for a while so that their effects can reach both peers.
 */
#include "support/homestead.h"

#include "core/data/construction_data.h"
#include "core/data/item_data.h"
#include "core/the_game.h"
#include "player/items/player_character_inventory.h"
#include "world/building/construction.h"
#include "world/objects/item.h"

namespace test {

using namespace Thistlewake;

void HomesteadTest::Start(std::string_view scenery) {
    StartIn(game.Stage(scenery));
    host->player.PlaceAt({-8, 0, -8});
    me->player.PlaceAt({});
}

void HomesteadTest::StartIn(const std::string& scene) {
    server = &game.Host(scene);
    client = &game.Join("bram");
    WaitUntilSettled();
}

void HomesteadTest::TearDown() {
    // `me` is empty if the start never got that far, and after a fatal failure the peers are not
    // compared.
    if (me && !HasFatalFailure()) ExpectPeersAgree(game);
}

void HomesteadTest::Reload() {
    game.SaveAndReload();
    WaitUntilSettled();
}

void HomesteadTest::WaitUntilSettled() {
    game.WaitUntilReady();
    // The users are made anew because a reload replaces the runtimes; the device pointers survive
    // it.
    host.emplace(game, *server);
    me.emplace(game, *client);
    game.Run(1.5);
}

void HomesteadTest::PassHours(float hours) {
    static constexpr float kHaste = 25;
    const auto set_speed = [&](float multiplier) {
        for (Device* device : {server, client}) {
            (*device)([&] { TheGame::Get()->SetGameSpeedMultiplier(multiplier); });
        }
    };
    // Read before the speed-up and used as game hours per second. At a pace of 0.02, two hours
    // take 2 / (0.02 * 25) = 4 seconds. The settling time after it runs at normal speed and adds a
    // little more.
    const float pace = (*server)([] { return TheGame::Get()->GetGameTimeSpeedPerSec(); });
    set_speed(kHaste);
    game.Run(hours / (pace * kHaste));
    set_speed(1);
    game.Run(1.5);
}

void HomesteadTest::Build(std::string_view construction, Vec3 place) {
    (*server)([&] { Construction::Create(ConstructionData::Get(construction), place); });
    game.Run(1);
}

void HomesteadTest::Use(Vec3 place, double seconds) {
    me->player.TapOn(place);
    game.Run(seconds);
}

void HomesteadTest::UseOn(std::string_view item, Vec3 place, double seconds) {
    me->Touch(Pocket(item));
    Use(place, seconds);
}

void HomesteadTest::Put(std::string_view item, std::string_view slot) {
    me->Touch(Pocket(item));
    me->Touch(slot);
}

std::string HomesteadTest::Pocket(std::string_view item) {
    // Slots count from 0 but widgets from 1, so slot 0 is "Inventory/Slot1".
    return engine::Format("Inventory/Slot{}", me->player.SlotOf(item).slot + 1);
}

int HomesteadTest::Carried(std::string_view item) {
    // Comes first because it puts the host in use, where the item is then looked up.
    const PlayerCharacter& guest = Guest();
    return guest.Inventory().CountItem(ItemData::Get(item));
}

int HomesteadTest::Lying(std::string_view item) {
    server->Use();
    int count = 0;
    // Adds up quantities, not piles: piles of 3 and 5 give 8.
    for (const Item* pile : Item::GetAllOf(ItemData::Get(item))) count += pile->quantity;
    return count;
}

}  // namespace test
