/*
 * Keeps clients' save data in step with the server's by comparing fingerprints instead of sending
 * everything. PlayerAudit chooses the side: the server listens for claims, a client listens for
 * corrected inventories, and the client that owns the player also sends its claims at a fixed
 * interval. MakeClaims sums up what the client holds, and ReceiveClaims sets that against the
 * server's own data. A differing inventory goes back whole to that client, while a player is put
 * right through RefreshPlayer, Kill or Revive. Both sides must compute Fingerprint alike, since
 * they compare nothing but the sums.
 */
#include "player/avatar/player_audit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "net/network_messaging.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "player/survival/player_character_combat.h"

namespace Thistlewake {

using Tarnwire::NetworkMessaging;

namespace {

constexpr float kInterval = 1;
constexpr std::string_view kAuditMsg = "audit";
constexpr std::string_view kInventoryMsg = "inventory";
// Claims and whole inventories can outgrow a single packet, so the delivery must be able to split
// them.
constexpr auto kDelivery = engine::DeliveryMode::ReliableFragmentedSequenced;

/// A fingerprint is the sum of these, so the order of a map's entries does not count.
template <class... Values>
uint64_t Mark(const Values&... values) {
    // The bar after each value keeps neighbours apart: 1 and 23 give "1|23|", 12 and 3 give
    // "12|3|".
    return engine::StableHash((fmt::format("{}|", values) + ...));
}

/// Zero when empty. Wear by time is left out: every peer counts that by its own clock.
uint64_t Fingerprint(const InventoryData& inventory) {
    uint64_t sum = 0;
    for (const auto& [slot, stack] : inventory.items) {
        const ItemData* item = stack->GetItem();
        const bool counts_uses = item && item->durability_type == DurabilityType::UsageCount;
        // Rounded, so tiny differences in the fraction do not count: 4.98 and 5.02 both give 5.
        const int uses = counts_uses ? engine::RoundToInt(stack->durability) : 0;
        sum += Mark(slot, stack->item_id, stack->quantity, uses, stack->uid);
    }
    return sum;
}

/// Of what the regular push of attributes and gold does not carry.
uint64_t Fingerprint(const PlayerCharacterData& player) {
    uint64_t sum = 0;
    for (const auto& [id, track] : player.levels) {
        // An untouched track is left out, so a peer that has created the entry agrees with one
        // that has not.
        if (track->xp != 0 || track->level > 1) sum += Mark("level", id, track->level, track->xp);
    }
    for (const auto& [id, count] : player.crafted_count) sum += Mark("crafted", id, count);
    for (const auto& [id, count] : player.kill_count) sum += Mark("killed", id, count);
    for (const auto& [id, unlocked] : player.unlocked_ids) sum += Mark("unlocked", id, unlocked);
    for (const auto& [uid, pet] : player.pets) sum += Mark("pet", uid);
    return sum;
}

struct InventoryClaim {
    // The type travels along because the server needs it to build an empty inventory for a uid
    // that it does not know.
    InventoryType type = InventoryType::None;
    std::string uid;
    uint64_t fingerprint = 0;

    void NetworkSerialize(engine::BufferSerializer& wire) { wire(type, uid, fingerprint); }
};

struct PlayerClaim {
    int player_id = 0;
    uint64_t fingerprint = 0;
    // Kept out of the fingerprint, since a wrong death state is corrected in a different way from
    // a wrong record.
    bool dead = false;

    void NetworkSerialize(engine::BufferSerializer& wire) { wire(player_id, fingerprint, dead); }
};

/// What a client believes. Empty inventories are left out.
struct Claims {
    std::vector<InventoryClaim> inventories;
    std::vector<PlayerClaim> players;

    void NetworkSerialize(engine::BufferSerializer& wire) { wire(inventories, players); }
};

Claims MakeClaims() {
    Claims claims;
    for (const auto& [uid, inventory] : SaveData::Get()->inventories) {
        if (inventory->items.empty()) continue;
        claims.inventories.push_back({inventory->type, uid, Fingerprint(*inventory)});
    }
    // Covers every player that this client knows, not only its own.
    for (const PlayerCharacter& player : PlayerCharacter::GetAll()) {
        claims.players.push_back(
            {player.player_id, Fingerprint(*player.GetSData()), player.IsDead()});
    }
    return claims;
}

void CorrectInventories(uint64_t client, const std::vector<InventoryClaim>& claims) {
    const auto correct = [&](const InventoryData& truth) {
        NetworkMessaging::Get()->SendObject(kInventoryMsg, client, truth, kDelivery);
    };
    const SaveData& save = *SaveData::Get();

    engine::OrderedMap<std::string, uint64_t> claimed;
    for (const InventoryClaim& claim : claims) {
        claimed[claim.uid] = claim.fingerprint;
        // The client holds something that the server does not have, so an empty inventory under
        // the same uid is sent to replace it.
        if (!save.HasInventory(claim.uid)) correct(InventoryData(claim.type, claim.uid));
    }
    for (const auto& [uid, inventory] : save.inventories) {
        // Catches changed contents and also inventories with items that the client did not claim
        // at all.
        if (claimed.Get(uid) != Fingerprint(*inventory)) correct(*inventory);
    }
}

void CorrectPlayer(PlayerCharacter& player, const PlayerClaim& claim) {
    const auto record = player.GetSData();
    // A refresh already pending will bring the record anyway, so none is added for the same
    // difference.
    const bool push_is_due = record->IsFullRefresh() || record->IsLevelRefresh();
    if (!push_is_due && claim.fingerprint != Fingerprint(*record)) {
        player.Attributes().RefreshPlayer();
    }
    // Neither has any effect on the peers that already agree.
    if (claim.dead != player.IsDead()) player.IsDead() ? player.Kill() : player.Revive(1);
}

void ReceiveClaims(uint64_t client, Tarnwire::SerializedData& data) {
    if (!TheGame::IsValid()) return;
    const Claims& claims = data.Get<Claims>();
    bool is_playing = false;
    for (PlayerCharacter& player : PlayerCharacter::GetAll())
        is_playing |= player.OwnerId() == client;
    // Only a client that owns a player gets an answer.
    if (!is_playing || !NetworkMessaging::Get()->IsServer()) return;

    CorrectInventories(client, claims.inventories);
    for (PlayerCharacter& player : PlayerCharacter::GetAll()) {
        const auto claim =
            std::ranges::find(claims.players, player.player_id, &PlayerClaim::player_id);
        // A player that the client did not list is passed over.
        if (claim != claims.players.end()) CorrectPlayer(player, *claim);
    }
}

void ReceiveInventory(uint64_t sender, Tarnwire::SerializedData& data) {
    // Clients take inventories from the server alone, as the data is handed on without any
    // comparison.
    if (sender != NetworkMessaging::ServerID() || !TheGame::IsValid()) return;
    PlayerCharacterInventory::OnRefreshData(data.Get<InventoryData>());
}

}  // namespace

REGISTER_TYPE(PlayerAudit);

void PlayerAudit::OnBegin() {
    const PlayerCharacter& player = Require<PlayerCharacter>();
    if (player.IsServer()) {
        NetworkMessaging::Get()->ListenMsg(kAuditMsg, ReceiveClaims);
    } else {
        NetworkMessaging::Get()->ListenMsg(kInventoryMsg, ReceiveInventory);
    }
    // The server has the reference data and nothing to ask, and on other clients' players the
    // claims would be sent twice, so OnFrame runs only for the owner on a client.
    SetEnabled(player.IsOwner() && !player.IsServer());
}

void PlayerAudit::OnFrame() {
    timer -= engine::FrameTime();
    // While the game is not valid the timer stays run down, so the first claim goes out as soon as
    // it is.
    if (timer > 0 || !TheGame::IsValid()) return;
    timer = kInterval;
    NetworkMessaging::Get()->SendObject(kAuditMsg, NetworkMessaging::ServerID(), MakeClaims(),
                                        kDelivery);
}

}  // namespace Thistlewake
