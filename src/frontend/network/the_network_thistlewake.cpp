#include "frontend/network/the_network_thistlewake.h"

#include <algorithm>

#include "core/data/attribute_data.h"
#include "core/data/item_data.h"
#include "core/data/player_choice_data.h"
#include "core/save/network_player_data.h"
#include "core/save/save_data.h"
#include "core/save/save_names.h"
#include "core/save/save_system.h"
#include "core/scene/scene_nav.h"
#include "core/the_game.h"
#include "engine/multiplayer/network_manager.h"
#include "engine/scene/scene.h"
#include "frontend/menu/menu_scene.h"
#include "frontend/network/guest_copies.h"
#include "frontend/network/player_name.h"
#include "frontend/network/server_game.h"
#include "net/message_names.h"
#include "net/objects/s_network_object.h"
#include "net/player_spawn.h"
#include "net/record_encoding.h"
#include "net/the_network.h"
#include "player/survival/player_character_attribute.h"
#include "world/environment/exit_zone.h"
#include "worldgen/world_seed.h"

namespace Thistlewake {

using engine::DeliveryMode;
using Tarnwire::Refusal;
using Tarnwire::TheNetwork;
namespace NetworkTool = Tarnwire::NetworkTool;

namespace {

constexpr float kEntryScatter = 2;
constexpr int kMostPlayersInAWorld = 8;
/// Who a device's user is in that device's own saves.
constexpr int kHomePlayerId = 0;

TheNetwork& Network() {
    return *TheNetwork::Get();
}

void SendRecord(std::string_view message, std::uint64_t to, const std::vector<std::uint8_t>& body) {
    Network().Messaging().SendBytes(message, to, body, DeliveryMode::ReliableFragmentedSequenced);
}

/// The uids of the bags that this equipment wears, each of which names the bag's inventory.
std::vector<std::string> WornBags(const InventoryData& equipment) {
    std::vector<std::string> uids;
    for (const auto& [slot, stack] : equipment.items) {
        const ItemData* item = stack ? stack->GetItem() : nullptr;
        if (item && item->IsBag() && !stack->uid.empty()) uids.push_back(stack->uid);
    }
    return uids;
}

NetworkPlayerData PackPlayer(SaveData& save, int player_id) {
    NetworkPlayerData packed;
    packed.playerCharacterData = save.GetPlayerCharacter(player_id);
    for (const InventoryType type : {InventoryType::Inventory, InventoryType::Equipment,
                                     InventoryType::Storage, InventoryType::Bag}) {
        packed.inventories.push_back(save.GetInventory(type, player_id));
    }
    // What the worn bags hold goes with them. A bag that was never filled has no inventory yet.
    for (const std::string& bag :
         WornBags(*save.GetInventory(InventoryType::Equipment, player_id))) {
        if (const auto inventory = save.GetInventory(bag)) packed.inventories.push_back(inventory);
    }
    return packed;
}

/// None unless the rest of the message holds a player.
std::shared_ptr<NetworkPlayerData> ReadPlayer(engine::BufferReader& reader) {
    auto packed = NetworkTool::Deserialize<NetworkPlayerData>(reader.ReadRest());
    if (!packed || !packed->playerCharacterData) return nullptr;
    // Measured as we would write it. A bloated record would make the world too large to send.
    return NetworkTool::Serialize(packed).size() <= TheNetwork::MsgSize ? packed : nullptr;
}

/// Whether this save can take the bag's inventory from player `player_id`: nothing else in it may
/// go by that uid, for that would be a chest, someone's pockets or another's bag.
bool IsTheirBag(const SaveData& save, const std::string& uid, int player_id) {
    if (uid.starts_with("player_")) return false;  // pockets and equipment, present or to come
    if (save.dropped_items.Find(uid)) return false;
    const std::string own[] = {SaveData::GetPlayerUID(player_id),
                               SaveData::GetPlayerEquipUID(player_id)};
    for (const auto& [key, inventory] : save.inventories) {
        if (!inventory) continue;
        if (key == uid && inventory->type != InventoryType::Bag) return false;
        if (std::ranges::find(own, key) != std::end(own)) continue;
        for (const auto& [slot, stack] : inventory->items) {
            if (stack && stack->uid == uid) return false;
        }
    }
    return true;
}

/// Files someone who was player `from_id` in another save as player `to_id` of this one. Only their
/// own two inventories and the bags that they wear are taken: any other uid would be a chest or
/// another player's pockets.
void FilePlayer(SaveData& save, const NetworkPlayerData& packed, int from_id, int to_id) {
    PlayerCharacterData& player = *packed.playerCharacterData;
    player.player_id = to_id;
    // A place belongs to its world: in this one, the other's may be in a lake or off the map.
    const std::shared_ptr<PlayerCharacterData> before = save.GetPlayerCharacter(to_id);
    player.position = before->position;
    player.saved_pos = before->saved_pos;
    save.OverridePlayer(to_id, packed.playerCharacterData);

    for (const auto uid_of : {SaveData::GetPlayerUID, SaveData::GetPlayerEquipUID}) {
        for (const std::shared_ptr<InventoryData>& inventory : packed.inventories) {
            if (!inventory || inventory->uid != uid_of(from_id)) continue;
            inventory->uid = uid_of(to_id);
            save.OverrideInventory(inventory->uid, inventory);
            break;
        }
    }

    // A bag's inventory keeps its uid from save to save, as the bag does.
    for (const std::string& bag : WornBags(*save.GetInventory(InventoryType::Equipment, to_id))) {
        for (const std::shared_ptr<InventoryData>& inventory : packed.inventories) {
            if (!inventory || inventory->uid != bag) continue;
            if (inventory->type == InventoryType::Bag && IsTheirBag(save, bag, to_id)) {
                save.OverrideInventory(bag, inventory);
            }
            break;
        }
    }
}

/// A guest takes over the record of its client id, name and all. One who comes back under another
/// id hands its old record to the name that it displaces, or a full world would shut that player
/// out.
void KeepDisplacedName(std::uint64_t client_id) {
    if (!SaveData::IsLoaded()) return;
    const auto& records = SaveData::Get()->player_characters;
    const auto taken = records.Get(static_cast<int>(client_id));
    const std::string username = Network().GetClientUsername(client_id);
    for (const auto& [id, record] : records) {
        if (taken && record->username == username) return record->username.swap(taken->username);
    }
}

void OpenDedicatedWorld(const Tarnwire::ServerGame& server) {
    if (TheGame::NewOrLoad(server.save, server.scene)) return;
    // The file cannot be read. This keeps it aside, says so, and starts a new world under its name.
    SaveData::NewOrLoad(server.save, server.scene);
    TheGame::NewGame(server.save, server.scene);
}

/// The server answers either message with its world.
void IntroduceToServer() {
    const std::shared_ptr<SaveData> home = SaveData::ReadFromFile(SaveData::GetLastSave());
    if (!home) {
        Network().Messaging().SendEmpty(Tarnwire::kRequestMsg, TheNetwork::ServerID(),
                                        DeliveryMode::Reliable);
        return;
    }
    SendRecord(Tarnwire::kUpdateWorldMsg, TheNetwork::ServerID(),
               TheNetworkThistlewake::SerializeLastSaveData(home.get(), Network().PlayerID(),
                                                            kHomePlayerId));
}

/// Writes the guest's player into their last save, while the host's world stays loaded.
void TakePlayerHome(const NetworkPlayerData& packed) {
    const std::string name = SaveData::GetLastSave();
    std::shared_ptr<SaveData> home = SaveData::ReadFromFile(name);
    if (!home) {
        // A file that failed for a passing reason would look sound by the time of the write.
        if (!SaveSystem::KeepAside(name + SaveData::extension)) return;
        home = std::make_shared<SaveData>(name);
    }
    FilePlayer(*home, packed, packed.playerId, kHomePlayerId);
    SaveData::WriteToFile(name, *home);
}

/// A player who has no record yet is about to start in good health.
bool IsAnyClientAlive() {
    return std::ranges::any_of(Network().GetClientsData(), [](const auto& client) {
        const auto record = SaveData::Get()->player_characters.Get(client.second.player_id);
        return !record || !PlayerCharacterAttribute::IsFatal(*record);
    });
}

}  // namespace

REGISTER_TYPE(TheNetworkThistlewake);

TheNetworkThistlewake* TheNetworkThistlewake::Get() {
    auto& instance = engine::Instance<TheNetworkThistlewake>();
    if (!instance) instance = engine::Scene::Current().Find<TheNetworkThistlewake>();
    return instance;
}

bool TheNetworkThistlewake::IsServer() {
    return Network().IsServer();
}

bool TheNetworkThistlewake::IsClient() {
    return Network().IsClient();
}

std::uint64_t TheNetworkThistlewake::ServerID() {
    return TheNetwork::ServerID();
}

Tarnwire::NetworkMessaging& TheNetworkThistlewake::Messaging() {
    return Network().Messaging();
}

void TheNetworkThistlewake::OnCreate() {
    engine::Instance<TheNetworkThistlewake>() = this;
}

void TheNetworkThistlewake::OnBegin() {
    using Rules = TheNetworkThistlewake;
    TheNetwork& network = Network();
    network.checkApproval.Subscribe(*this, &Rules::CheckApprove);
    network.checkReady.Subscribe(*this, &Rules::CheckReady);
    network.onConnect.Subscribe(*this, &Rules::OnConnect);
    network.onClientJoin.Subscribe(*this, KeepDisplacedName);
    network.onSendWorld.Subscribe(*this, &Rules::OnSendWorld);
    network.onReceiveWorld.Subscribe(*this, &Rules::OnReceiveWorld);
    network.onUpdateWorld.Subscribe(*this, &Rules::OnUpdateWorld);
    network.onSaveRequest.Subscribe(*this, &Rules::OnReceiveSave);
    network.onSaveWorldLocal.Subscribe(*this, &Rules::OnSaveWorldLocal);
    network.findScene.Subscribe(*this, &Rules::FindScene);
    network.findPlayerSpawnPos.Subscribe(*this, &Rules::FindPlayerSpawnPos);
    network.findPlayerPrefab.Subscribe(*this, &Rules::FindPlayerTemplate);
    network.onSpawnPlayer.Subscribe(*this, &Rules::OnSpawnPlayer);
    network.checkSceneGate.Subscribe(*this, [this] { return has_servers_world; });
    network.onDisconnect.Subscribe(*this, [this] { has_servers_world = false; });
    // A menu is no world to play in: a host that sends its guests there has ended the game.
    network.GetNetworkManager().scenes.mayEnter.Subscribe(
        *this, [](const std::string& scene) { return !MenuScene::IsMenu(scene); });
    if (network.IsConnected()) OnConnect();
}

// Joining

Refusal TheNetworkThistlewake::CheckApprove(std::uint64_t client_id,
                                            const std::string& username) const {
    if (const std::string why = WhyNotAPlayerName(username); !why.empty()) {
        engine::LogInfo("Refused the name of client {}: {}", client_id, why);
        return Refusal::BadName;
    }
    if (!SaveData::IsLoaded()) return Refusal::NoWorld;
    // The name keeps the rule, so tidying it only composes it, as it is kept.
    const bool has_place =
        SaveData::Get()->HasPlayerID(TidyPlayerName(username), kMostPlayersInAWorld);
    return has_place ? Refusal::None : Refusal::Full;
}

std::string TheNetworkThistlewake::WhyTurnedAway(Refusal refusal, const std::string& user) {
    const std::string why_not_the_name = WhyNotAPlayerName(user);
    switch (refusal) {
        case Refusal::None: break;
        case Refusal::Busy:
            return "Could not join. The host is busy: please try again in a moment.";
        case Refusal::Oversized:
            if (!why_not_the_name.empty()) return "Could not join. " + why_not_the_name;
            return "Could not join. The host takes no request to join as large as yours.";
        case Refusal::Silent: return "Could not join. The host heard nothing from you in time.";
        case Refusal::Unreadable:
            return "Could not join. The host cannot read your request to join: do you both play "
                   "the same version?";
        case Refusal::Closed: return "Could not join. That game takes no guests.";
        case Refusal::BadName:
            if (!why_not_the_name.empty()) return "Could not join. " + why_not_the_name;
            return "Could not join. The host does not take that name.";
        case Refusal::NameInPlay:
            return engine::Format(
                "Could not join. Someone called {} is in that game already. Please take another "
                "name.",
                user);
        case Refusal::Full: return "Could not join. The game is full.";
        case Refusal::NoWorld:
            return "Could not join. The host has no world open yet: please try again in a moment.";
    }
    return "Could not join. The game is full, or nobody is there.";
}

bool TheNetworkThistlewake::CheckReady() const {
    return TheGame::IsValid() && (IsServer() || has_servers_world);
}

void TheNetworkThistlewake::OnConnect() {
    const TheNetwork& network = Network();
    if (network.GetServerType() == Tarnwire::ServerType::DedicatedServer) {
        if (const auto* server = Tarnwire::ServerGame::Get()) OpenDedicatedWorld(*server);
    } else if (IsClient() && !IsServer() && network.PlayerID() >= 0) {
        IntroduceToServer();
    }
}

// The world

void TheNetworkThistlewake::OnSendWorld(engine::BufferWriter& writer) const {
    std::vector<std::uint8_t> bytes;
    if (SaveData::IsLoaded()) {
        WorldGen::SettleWorldSeed();  // this peer may not have been in a generated scene yet
        bytes = NetworkTool::Serialize(*SaveData::Get());
    }
    writer.Write(static_cast<std::int32_t>(bytes.size()));
    writer.WriteBytes(bytes);
}

void TheNetworkThistlewake::OnReceiveWorld(engine::BufferReader& reader) {
    if (reader.Remaining() < sizeof(std::int32_t)) return;
    const auto length = reader.Read<std::int32_t>();
    if (length < 1 || static_cast<size_t>(length) > reader.Remaining()) return;
    const auto world = NetworkTool::Deserialize<SaveData>(reader.ReadBytes(length));
    if (!world) return;
    world->FixData();

    if (IsServer()) {
        // The server has to be able to run an uploaded world, and to save it afterwards.
        if (!world->IsValid() || !SaveSystem::IsValidFilename(world->filename)) return;
        if (!SceneNav::DoSceneExist(world->scene)) world->scene = FindScene();
        world->filename = NameThatSparesOtherWorlds(*world, world->filename);
    }
    SaveData::Override(world);
    has_servers_world = !IsServer();
}

std::string TheNetworkThistlewake::FindScene() const {
    return SaveData::IsLoaded() ? SaveData::Get()->scene : "";
}

// A guest's own player

std::vector<std::uint8_t> TheNetworkThistlewake::SerializeLastSaveData(SaveData* saveData,
                                                                       int networkPlayerId,
                                                                       int localPlayerId) {
    if (!saveData) return {};
    NetworkPlayerData packed = PackPlayer(*saveData, localPlayerId);
    packed.clientId = Network().ClientID();
    packed.playerId = networkPlayerId;
    return NetworkTool::Serialize(packed);
}

void TheNetworkThistlewake::OnUpdateWorld(std::uint64_t client_id,
                                          engine::BufferReader& reader) const {
    const int player_id = Network().GetClientPlayerID(client_id);
    if (player_id < 0 || !SaveData::IsLoaded()) return;
    const auto packed = ReadPlayer(reader);
    if (!packed || packed->playerId != player_id) return;
    FilePlayer(*SaveData::Get(), *packed, kHomePlayerId, player_id);
}

void TheNetworkThistlewake::OnSaveWorldLocal(std::uint64_t client_id,
                                             engine::BufferReader& reader) const {
    if (!IsServer()) {
        if (const auto packed = ReadPlayer(reader)) TakePlayerHome(*packed);
        return;
    }
    const int player_id = Network().GetClientPlayerID(client_id);
    if (player_id < 0 || !SaveData::IsLoaded()) return;
    SendRecord(Tarnwire::kSaveLocalMsg, client_id,
               SerializeLastSaveData(SaveData::Get(), player_id, player_id));
}

// A copy, for the server saves its world under its own name when it stops. It goes under the
// player's name, whatever name the guest asks for, so that guests neither fill the disk nor plant
// worlds.
void TheNetworkThistlewake::OnReceiveSave(std::uint64_t client_id, const std::string& file) const {
    const Tarnwire::ClientData* client = Network().GetClient(client_id);
    const int player_id = Network().GetClientPlayerID(client_id);
    if (!client || player_id < 0 || !SaveData::IsLoaded()) return;
    SaveData& world = *SaveData::Get();
    if (file == world.filename) {
        if (!world.Save(file)) return;
    } else {
        engine::LogInfo("Refused client {} a copy under a name of its own: it gets {}", client_id,
                        GuestCopies::FileOf(client->username));
        if (!GuestCopies::Write(client->username, world)) return;
    }

    NetworkPlayerData packed = PackPlayer(world, player_id);
    packed.clientId = client_id;
    packed.playerId = kHomePlayerId;
    SendRecord(Tarnwire::kUpdateWorldMsg, client_id, NetworkTool::Serialize(packed));
}

// Avatars

engine::Vec3 TheNetworkThistlewake::FindPlayerSpawnPos(std::uint64_t client_id) const {
    const SaveData& world = *SaveData::Get();
    const auto player = PlayerCharacterData::Get(Network().GetClientPlayerID(client_id));
    if (player->saved_pos && world.scene == SceneNav::GetCurrentScene()) return player->position;
    if (const ExitZone* way_in = ExitZone::Get(world.entry)) {
        return way_in->GetRandomPosition(kEntryScatter);
    }
    const Tarnwire::PlayerSpawn* spawn = Tarnwire::PlayerSpawn::Get(world.entry);
    return spawn ? spawn->GetRandomPosition() : engine::Vec3{};
}

const engine::ObjectTemplate* TheNetworkThistlewake::FindPlayerTemplate(
    std::uint64_t client_id) const {
    const PlayerChoiceData* choice = nullptr;
    if (const Tarnwire::ClientData* client = Network().GetClient(client_id)) {
        choice = PlayerChoiceData::Get(client->character);
        if (!choice)
            choice = PlayerChoiceData::Get(PlayerCharacterData::Get(client->player_id)->character);
    }
    return choice ? choice->prefab : Tarnwire::NetworkData::Get()->player_default;
}

// Only the living can revive the dead. Without this, a world saved after a death would be over
// within two seconds of every later start.
void TheNetworkThistlewake::OnSpawnPlayer(std::uint64_t client_id) const {
    const Tarnwire::SNetworkObject* avatar = Network().GetPlayerObject(client_id);
    auto* body = avatar ? avatar->Find<PlayerCharacterAttribute>() : nullptr;
    if (!body || IsAnyClientAlive()) return;
    for (const AttributeData* attribute : body->attributes) body->ResetAttribute(attribute->type);
}

}  // namespace Thistlewake
