/*
 * Acts for the player at one device and checks that all peers of a game agree. Devices share one
 * process, so each lookup first puts the right device in use; CopyOn does that and leaves it so,
 * which means the last avatar reached decides whose data later calls see. Changes such as Give are
 * made on the server's copy and awaited on the player's own. ExpectPeersAgree reduces each device
 * to a View and compares it with the server's.
 */
#include "support/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "engine/graphics/camera.h"
#include "net/the_network.h"
#include "player/controls/the_camera.h"
#include "player/items/player_character_inventory.h"
#include "world/objects/selectable.h"

namespace test {

using namespace Thistlewake;
using engine::Format;
using Tarnwire::TheNetwork;

namespace {

// Null for a device that is off, has no network or is not active in one, so callers use it to pass
// over devices outside the game.
const TheNetwork* ActiveNetwork(Device& device) {
    const TheNetwork* network = device.IsOn() ? device(TheNetwork::Get) : nullptr;
    return network && network->IsActive() ? network : nullptr;
}

Device& FindServer(Game& game) {
    for (const auto& device : game.All()) {
        const TheNetwork* network = ActiveNetwork(*device);
        if (network && network->IsServer()) return *device;
    }
    throw std::runtime_error("the game has no server");
}

const ItemData& ItemNamed(std::string_view id) {
    const ItemData* item = ItemData::Get(id);
    return item ? *item : throw std::runtime_error(Format("there is no item {}", id));
}

/// What one device holds of all that its peers should hold too.
struct View {
    // Compared exactly, as text. Being a set, it does not depend on the order in which a device
    // lists its things.
    std::set<std::string> facts;
    // Kept apart from the facts because these values may differ a little between peers and are
    // compared with a tolerance.
    std::map<std::string, float> attributes;
};

View TakeView() {
    View view;
    for (const auto& [uid, inventory] : SaveData::Get()->inventories) {
        for (const auto& [slot, stack] : inventory->items) {
            view.facts.insert(Format("{}[{}]: {} {} ({})", uid, slot, stack->quantity,
                                     stack->item_id, stack->uid));
        }
    }
    for (const PlayerCharacter& player : PlayerCharacter::GetAll()) {
        const auto record = player.GetSData();
        const int id = player.player_id;
        view.facts.insert(Format("player {}: {} gold, dead {}", id, record->gold, player.IsDead()));
        for (const auto& [track, level] : record->levels) {
            // Tracks at 0 xp are left out, so a device that has such a record agrees with one that
            // lacks it.
            if (level->xp > 0)
                view.facts.insert(Format("player {}: {} {} xp", id, track, level->xp));
        }
        for (const auto& [type, value] : record->attributes) {
            view.attributes[Format("player {}: {}", id, engine::EnumName(type))] = value;
        }
    }
    for (const Selectable& object : Selectable::GetAllActive()) {
        // What hangs below an avatar is skipped; the player's own facts above stand for it.
        if (object.IsActive() && !object.Object().FindInParents<PlayerCharacter>()) {
            view.facts.insert(Format("{} ({})", object.Object().name, object.GetUID()));
        }
    }
    return view;
}

}  // namespace

PlayerCharacter& Player::CopyOn(Device& other) const {
    // The id is asked on this player's device before the other one is put in use, since it differs
    // from device to device.
    const int player_id = device([] { return TheNetwork::Get()->PlayerID(); });
    other.Use();
    PlayerCharacter* copy = PlayerCharacter::Get(player_id);
    return copy ? *copy
                : throw std::runtime_error(Format("{} lacks player {}", other.name, player_id));
}

PlayerCharacter& Player::CopyOnServer() const {
    return CopyOn(FindServer(game));
}

void Player::Give(std::string_view item_id, int quantity) {
    // Counted before the gift: with 2 in hand and 3 given, the wait is for exactly 5. If not all
    // of them arrive, it ends in the exception.
    const int expected = Count(item_id) + quantity;
    PlayerCharacter& copy = CopyOnServer();
    // CopyOnServer has left the server in use, so the item is looked up there too.
    copy.Inventory().GainItem(&ItemNamed(item_id), quantity);
    if (!game.RunUntil([&] { return Count(item_id) == expected; })) {
        throw std::runtime_error(Format("{} never got its {}", device.name, item_id));
    }
}

void Player::Equip(std::string_view item_id) {
    Give(item_id);
    // Found after the gift has arrived. If the player already held the item, this may be an older
    // stack, as the first slot counts.
    const int slot = SlotOf(item_id).slot;
    Avatar().Inventory().EquipItem(slot);
    game.Step();
}

int Player::Count(std::string_view item_id) const {
    const PlayerCharacter& avatar = Avatar();
    return avatar.Inventory().CountItem(&ItemNamed(item_id));
}

InventorySlot Player::SlotOf(std::string_view item_id) const {
    const InventoryPtr inventory = Avatar().GetInventoryData();
    const int slot = inventory->GetFirstItemSlot(std::string(item_id));
    if (slot < 0) throw std::runtime_error(Format("{} holds no {}", device.name, item_id));
    return {inventory, slot};
}

void Player::PlaceAt(engine::Vec3 position) {
    for (const auto& peer : game.All()) {
        // Every active peer's copy is moved directly, so that none has to walk or catch up over
        // the network.
        if (ActiveNetwork(*peer)) CopyOn(*peer).Teleport(position);
    }
    // Ends a walk that was under way, which would carry the avatar off again, and puts this
    // player's device back in use.
    Avatar().StopMove();
    game.Run(1);
}

engine::Vec2 Player::OnScreen(engine::Vec3 world_point) const {
    const engine::Vec3 point =
        device([&] { return TheCamera::GetCamera()->WorldToScreenPoint(world_point); });
    return {point.x, point.y};
}

void ExpectPeersAgree(Game& game) {
    game.Run(5);
    // A last change of the host's, such as a nudge that takes something out of sight, reaches a
    // guest over the bad link within about a second: until then they may still differ.
    game.RunUntil(
        [&] {
            // Taken anew at each check, because the host's state may still change. The outcome of
            // the wait is ignored: the comparison below reports what still differs.
            const View host = FindServer(game)(TakeView);
            return std::ranges::all_of(game.All(), [&](const auto& device) {
                return !ActiveNetwork(*device) || (*device)(TakeView).facts == host.facts;
            });
        },
        1.5);
    const View truth = FindServer(game)(TakeView);
    for (const auto& device : game.All()) {
        if (!ActiveNetwork(*device)) continue;
        View view = (*device)(TakeView);
        EXPECT_EQ(view.facts, truth.facts) << "on " << device->name;
        // Goes by the server's attributes. One that this device lacks reads as 0, and so fails
        // unless the server's value is within 0.5 of 0.
        for (const auto& [name, value] : truth.attributes) {
            EXPECT_NEAR(view.attributes[name], value, 0.5f) << name << " on " << device->name;
        }
    }
}

}  // namespace test
