#include "support/simulation/ledger.h"

#include <utility>

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "world/building/buildable.h"
#include "world/objects/destructible.h"
#include "world/objects/gold_coin.h"
#include "world/objects/item.h"
#include "world/objects/selectable.h"
#include "world/objects/uid_of.h"
#include "world/stations/containers.h"

namespace test {

using namespace Thistlewake;

namespace {

constexpr std::string_view kGoods[] = {"stick", "wood",     "stone",    "flint", "rope",
                                       "plank", "iron_bar", "backpack", "note",  "gold"};
/// Players' purses, with the coins that have yet to go into one.
constexpr char kGold[] = "gold";
constexpr char kCoin[] = "coin";
/// Nothing is taken or killed this few frames after it has appeared.
constexpr int kFramesBetweenRounds = 5;
constexpr float kLootRadius = 1.3f;
constexpr double kTradePatience = 10;

std::string SeedbedAt(engine::Vec3 place) {
    return engine::Format("seedbed {} {}", place.x, place.z);
}

/// A container spills what it held when it is broken, and its inventory stays behind in the save,
/// where nobody can reach it.
bool IsLeftBehind(const SaveData& world, const InventoryData& inventory) {
    const bool is_container =
        inventory.type == InventoryType::Storage || inventory.type == InventoryType::Fridge;
    return is_container && world.IsObjectRemoved(inventory.uid);
}

/// Whether the container of that uid was made with something in it, which then lies in its
/// inventory when the inventory first appears.
bool ComesFilled(const std::string& uid) {
    const auto is_filled = [&](const auto& container) {
        return !container.starting_items.empty() &&
               UidOf(container.template Find<UniqueID>()) == uid;
    };
    return Storage::GetAll().Find(is_filled) || Fridge::GetAll().Find(is_filled);
}

Tally CountGoods(const SaveData& world) {
    Tally held;
    for (const auto& [uid, inventory] : world.inventories) {
        if (IsLeftBehind(world, *inventory)) continue;
        for (const auto& [slot, stack] : inventory->items) held[stack->item_id] += stack->quantity;
    }
    for (const auto& [uid, drop] : world.dropped_items) held[drop->item_id] += drop->quantity;
    for (const auto& [id, player] : world.player_characters) held[kGold] += player->gold;
    held[kGold] += held[kCoin];
    return held;
}

}  // namespace

std::vector<std::string> Ledger::Audit(const SaveData& world) const {
    Tally held = CountGoods(world);
    Tally due = booked;
    due[kGold] += due[kCoin];
    std::vector<std::string> faults;
    for (const std::string_view name : kGoods) {
        const std::string id(name);
        if (held[id] == due[id]) continue;
        faults.push_back(engine::Format("the world holds {} {}, not {}", held[id], id, due[id]));
    }
    return faults;
}

void Ledger::Book(const std::string& item_id, int quantity) {
    booked[item_id] += quantity;
}

void Ledger::BookCost(const CraftData& recipe) {
    for (const ItemData* ingredient : recipe.craft_items) Book(ingredient->id, -1);
}

// Loot is a matter of chance, so it is booked as it lies: whatever has just fallen by the body,
// but for what it held, which spills out under the stacks' own uids.
void Ledger::BookLoot(const Destructible& dead) {
    ++deeds[dead.GetSelectable()->GetCharacter() ? Deed::Kill : Deed::Gather];
    if (const InventoryPtr storage = SaveData::Get()->GetInventory(dead.GetUID())) {
        for (const auto& [slot, stack] : storage->items) known_drops.insert(stack->uid);
    }
    for (const auto& [uid, drop] : SaveData::Get()->dropped_items) {
        if (Distance(drop->pos, dead.Position()) < kLootRadius && known_drops.insert(uid).second) {
            Book(drop->item_id, drop->quantity);
        }
    }
}

void Ledger::Credit(int player_id, Deed deed) {
    ++deeds[deed];
    ++deeds_by_player[player_id];
}

void Ledger::Grant(PlayerCharacter& player, const ItemData& item, int quantity) {
    player.Inventory().GainItem(&item, quantity);
    Book(item.id, quantity);
}

void Ledger::ExpectTrade(int player_id, const ItemData& item, int quantity) {
    trades[player_id] = {&item, quantity, engine::Time() + kTradePatience};
}

void Ledger::Watch() {
    if (!TheGame::IsValid()) return;
    if (!scene) {
        scene = TheGame::Get();
        watched.clear();
    }
    for (PlayerCharacter& player : PlayerCharacter::GetAll()) {
        if (watched.insert(player.NetworkId()).second) WatchPlayer(player);
    }
    // What grows back is known by its place, which was chosen when the old one went.
    for (const auto& [uid, drop] : SaveData::Get()->dropped_items) {
        if (known_drops.insert(uid).second && known_drops.erase(SeedbedAt(drop->pos)) > 0) {
            Book(drop->item_id, drop->quantity);
        }
    }
    WatchPurses();
    WatchChests();

    if (++frames % kFramesBetweenRounds != 0) return;
    for (const auto& [uid, sprout] : SaveData::Get()->world_regrowth) {
        known_drops.insert(SeedbedAt(sprout->pos));
    }
    for (Selectable& thing : Selectable::GetAllActive()) {
        if (!watched.insert(thing.NetworkId()).second) continue;
        if (Item* item = thing.Find<Item>()) WatchItem(*item);
        if (Destructible* body = thing.GetDestructible()) {
            body->onDeath.Subscribe([this, body] { BookLoot(*body); });
        }
    }
}

void Ledger::WatchPlayer(PlayerCharacter& player) {
    const int id = player.player_id;
    if (!purses.contains(id)) {
        purses[id] = player.GetSData()->gold;
        Book(kGold, purses[id]);
        for (const ItemData* item : player.Inventory().starting_items) Book(item->id, 1);
    }
    player.Inventory().onDropItem.Subscribe([this, id](Item& item) {
        known_drops.insert(item.GetUID());
        Credit(id, Deed::Drop);
    });
    player.Crafting().onCraft.Subscribe([this, id](const CraftData& recipe) {
        BookCost(recipe);
        Book(recipe.id, recipe.craft_quantity);
        Credit(id, Deed::Craft);
    });
    player.Crafting().onBuild.Subscribe([this, id](Buildable& built) {
        BookCost(*built.Require<Craftable>().GetData());
        Credit(id, Deed::Build);
    });
}

void Ledger::WatchItem(Item& item) {
    // What was dropped is in the count already; what the land was made with is a find, once.
    // Coins go into the taker's purse as they are taken, before this is told.
    item.onTake.Subscribe(
        [this, &item, is_find = !item.GetSData(), is_coin = item.Find<GoldCoin>() != nullptr] {
            ++deeds[Deed::Take];
            if (is_find && known_drops.insert("find " + item.GetUID()).second) {
                Book(item.data->id, item.quantity);
            }
            if (is_coin) PocketCoins(item.quantity, item.Position());
        });
}

void Ledger::WatchPurses() {
    for (auto& [id, purse] : purses) {
        const int gold = PlayerCharacterData::Get(id)->gold;
        const int income = gold - std::exchange(purse, gold);
        const auto order = trades.find(id);
        if (order == trades.end()) continue;

        const auto [item, quantity, deadline] = order->second;
        const bool is_paid = income == (quantity > 0 ? -item->buy_cost : item->sell_cost);
        if (is_paid) {
            Book(item->id, quantity);
            Book(kGold, income);
            Credit(id, Deed::Trade);
        }
        if (is_paid || engine::Time() > deadline) trades.erase(order);
    }
}

void Ledger::PocketCoins(int quantity, engine::Vec3 where) {
    const auto has_grown = [&](const PlayerCharacter& player) {
        const auto purse = purses.find(player.player_id);
        return purse != purses.end() && player.GetSData()->gold - purse->second >= quantity;
    };
    if (PlayerCharacter* taker = PlayerCharacter::GetAll().Nearest(where, 999, has_grown)) {
        purses[taker->player_id] += quantity;
    }
}

void Ledger::WatchChests() {
    for (const auto& [uid, inventory] : SaveData::Get()->inventories) {
        if (inventory->type != InventoryType::Storage && inventory->type != InventoryType::Fridge)
            continue;
        int load = 0;
        for (const auto& [slot, stack] : inventory->items) load += stack->quantity;
        const auto [known, is_new] = chest_loads.try_emplace(uid, load);
        if (!is_new && std::exchange(known->second, load) != load) ++deeds[Deed::Share];
        if (!is_new || !ComesFilled(uid)) continue;
        for (const auto& [slot, stack] : inventory->items) Book(stack->item_id, stack->quantity);
    }
}

}  // namespace test
