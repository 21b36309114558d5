#pragma once

#include <string>
#include <string_view>

#include "player/player_character.h"
#include "support/game.h"
#include "support/gestures.h"

namespace test {

/// The person at one device of a game: hands on its screen and keys, and a way to its avatar.
///
///     test::Player me(game, game.Host(stage));
///     me.Give("axe");
///     me->Inventory().EquipItem(me.SlotOf("axe").slot);
///     me.TapOn(oak_position);
///
/// Whatever reaches the avatar also makes this player's device the one in use.
class Player : public Hands {
public:
    Player(Game& game, Device& device) : Hands(game, device), game(game), device(device) {}

    Thistlewake::PlayerCharacter& Avatar() const { return CopyOn(device); }
    Thistlewake::PlayerCharacter* operator->() const { return &Avatar(); }
    /// This player's avatar as another device has it, which is then in use.
    Thistlewake::PlayerCharacter& CopyOn(Device& other) const;
    Thistlewake::PlayerCharacter& CopyOnServer() const;

    /// The server hands the player an item, and the game runs until the player has it.
    void Give(std::string_view item_id, int quantity = 1);
    /// Gives the item, and has the player put it on.
    void Equip(std::string_view item_id);
    int Count(std::string_view item_id) const;
    /// In the main inventory. Throws when there is none.
    Thistlewake::InventorySlot SlotOf(std::string_view item_id) const;

    /// Puts the avatar there, and runs until its camera and the other peers have followed.
    void PlaceAt(engine::Vec3 position);
    Vec2 OnScreen(engine::Vec3 world_point) const;
    void TapOn(engine::Vec3 world_point) { Tap(OnScreen(world_point)); }

    Game& game;
    Device& device;
};

/// Lets the game go quiet, then expects every device in it to hold the server's inventories, gold,
/// levels and attributes, and its spawned objects.
void ExpectPeersAgree(Game& game);

}  // namespace test
