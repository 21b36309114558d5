#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/scene/component.h"

namespace Thistlewake {
class CraftData;
class Destructible;
class Item;
class ItemData;
class PlayerCharacter;
class SaveData;
class TheGame;
}  // namespace Thistlewake

namespace test {

/// What the host has seen succeed.
enum class Deed { Take, Drop, Gather, Kill, Craft, Build, Trade, Share, Return, Save, Travel };
ENGINE_ENUM(Deed, Take, Drop, Gather, Kill, Craft, Build, Trade, Share, Return, Save, Travel)

using Tally = std::map<std::string, int>;

/// Books what rightly enters and leaves the host's world: finds, loot, recipes and trades. Moves,
/// drops and takes are never booked, so they must leave the count as it is. It follows the goods
/// that do not spoil, wear out or get eaten, and gold, in purses and as coins. Every call is for
/// the host's device.
class Ledger {
public:
    /// After each of the host's frames.
    void Watch();
    /// Hands goods to a player, out of nothing.
    void Grant(Thistlewake::PlayerCharacter& player, const Thistlewake::ItemData& item,
               int quantity);
    /// A player has asked to buy (1) or sell (-1). It is booked when the price has been paid.
    void ExpectTrade(int player_id, const Thistlewake::ItemData& item, int quantity);
    bool AwaitsTrade(int player_id) const { return trades.contains(player_id); }

    /// One line for each of the goods that `world` holds too many or too few of.
    std::vector<std::string> Audit(const Thistlewake::SaveData& world) const;

    std::map<Deed, int> deeds;
    std::map<int, int> deeds_by_player;

private:
    struct Trade {
        const Thistlewake::ItemData* item;
        int quantity;
        double deadline;
    };

    void Book(const std::string& item_id, int quantity);
    void BookCost(const Thistlewake::CraftData& recipe);
    void BookLoot(const Thistlewake::Destructible& dead);
    void Credit(int player_id, Deed deed);

    void WatchPlayer(Thistlewake::PlayerCharacter& player);
    void WatchItem(Thistlewake::Item& item);
    void WatchPurses();
    /// Coins just taken went into the nearest purse that has grown by as much: theirs is no income.
    void PocketCoins(int quantity, engine::Vec3 where);
    void WatchChests();

    Tally booked;
    std::map<int, Trade> trades;
    std::map<int, int> purses;
    Tally chest_loads;
    engine::Ref<Thistlewake::TheGame> scene;
    std::unordered_set<std::uint64_t> watched;  ///< By network id, in this scene.
    std::unordered_set<std::string> known_drops;
    int frames = 0;
};

}  // namespace test
