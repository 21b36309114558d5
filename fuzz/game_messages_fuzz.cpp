// A guest who says anything at all to a host that plays the village with that guest. The bytes are
// a script of the named messages that a guest can send, with actions aimed at the real objects,
// components and actions of the scene, and of pauses in which the frames run.
//
// Standing the game up takes far longer than a run, so one game serves many inputs. It is made
// afresh every kRunsPerGame inputs, and whenever the guest has lost its seat. So a find may need
// the inputs before it to show again; those of the same session are in its corpus.
//
// THISTLEWAKE_RECORD_SEEDS=folder plays the guest as a bot for a while, writes what it sent as
// scripts in that folder, and stops.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/data/construction_data.h"
#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "frontend/network/the_network_thistlewake.h"
#include "net/actions/network_action_handler.h"
#include "net/message_names.h"
#include "net/objects/s_network_behaviour.h"
#include "net/objects/s_network_object.h"
#include "net/record_encoding.h"
#include "net/the_network.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "support/game.h"
#include "support/simulation/bot.h"
#include "support/simulation/ledger.h"
#include "world/building/construction.h"

namespace {

using namespace Thistlewake;
using Tarnwire::DeliveryMode;
using Tarnwire::NetworkActionHandler;
using Tarnwire::SNetworkObject;
using Tarnwire::TheNetwork;

constexpr int kRunsPerGame = 2000;
constexpr int kFramesAfterRun = 4;
constexpr double kFrameTime = 1.0 / 30;
constexpr size_t kToTheEnd = 255;
constexpr int kLongestPause = 8;
/// Beyond these, a script's pauses are cut short: its messages arrive closer together.
constexpr int kMostFramesPerRun = 30;

/// Whatever a guest may send to the server by name, the actions aside.
constexpr std::string_view kNames[] = {Tarnwire::kRequestMsg,
                                       Tarnwire::kUpdateWorldMsg,
                                       Tarnwire::kSaveLocalMsg,
                                       Tarnwire::kStateMsg,
                                       Tarnwire::kSaveMsg,
                                       Tarnwire::kWorldMsg,
                                       Tarnwire::kPlayerMsg,
                                       Tarnwire::kSpawnMsg,
                                       Tarnwire::kDespawnMsg,
                                       Tarnwire::kActionMsg,
                                       "audit",
                                       "inventory",
                                       "#ping",
                                       "#hello"};

/// What the guest carries, or drops around it when its pockets are full.
constexpr std::pair<const char*, int> kGuestKit[] = {
    {"axe", 1},   {"pickaxe", 1},      {"spear", 1},       {"bow", 1},         {"arrow", 10},
    {"hoe", 1},   {"watering_can", 1}, {"seed_carrot", 5}, {"berries", 5},     {"meat", 3},
    {"wood", 10}, {"stick", 10},       {"stone", 10},      {"fiber", 10},      {"flint", 3},
    {"plank", 8}, {"backpack", 1},     {"torch", 1},       {"fishing_rod", 1}, {"shovel", 1},
    {"trap", 1},  {"coin", 20},        {"bowl_water", 1},  {"scroll", 1}};
/// What the host carries, none of which wears out or spoils while it stands idle.
constexpr std::pair<const char*, int> kHostKit[] = {{"axe", 1}, {"stone", 10}, {"plank", 5}};
constexpr int kHostGold = 50;
constexpr const char* kCreatures[] = {"horse", "dog",    "hen",  "chick",
                                      "cow",   "rabbit", "deer", "bird"};
constexpr const char* kStations[] = {"chest",       "workbench", "campfire", "furnace",
                                     "cooking_pot", "bed",       "door",     "soil",
                                     "trap",        "icebox",    "trough",   "sprinkler"};

/// What an action step may put ahead of its payload bytes, from the object that it names.
enum class Prefix { None, Object, Behaviour, Place, Count };

/// One step of a script. An action names its object, component and action by their index.
enum class Move { Named, Action, Pause, Count };

/// A host in the village, and a guest with a full pack among creatures and stations.
class Arena {
public:
    Arena() : game({}, 7) {
        game.frame_time = kFrameTime;
        host = &game.Host("Village");
        guest = &game.Join();
        (*host)([this] { Furnish(); });
        game.Run(2);
        for (test::Device* device : {host, guest}) device->log->Clear();
    }

    /// What keeps the guest from playing on, or nothing. A guest that only said it is not ready
    /// is ready again once it says so.
    std::string FindTrouble() {
        const auto network_of = [](test::Device& device) -> TheNetwork* {
            if (!device.IsOn()) return nullptr;
            TheNetwork* network = device(TheNetwork::Get);
            return network && network->IsActive() ? network : nullptr;
        };
        TheNetwork* guest_network = network_of(*guest);
        TheNetwork* host_network = network_of(*host);
        if (!guest_network || !host_network) return "a network has stopped";
        const uint64_t guest_id = (*guest)([&] { return guest_network->ClientID(); });
        const auto state = [&] {
            return (*host)([&] {
                const Tarnwire::ClientData* client = host_network->GetClient(guest_id);
                return client ? client->state : Tarnwire::ClientState::Offline;
            });
        };
        if (state() != Tarnwire::ClientState::Ready) {
            (*guest)([&] {
                guest_network->Messaging().SendInt(Tarnwire::kStateMsg, Tarnwire::kServerId,
                                                   int32_t(Tarnwire::ClientState::Ready),
                                                   DeliveryMode::Reliable);
            });
            game.Step(kFramesAfterRun);
            if (state() != Tarnwire::ClientState::Ready) return "the guest is not ready";
        }
        return (*host)([&] {
            if (!TheGame::IsValid()) return "the host has no game";
            return host_network->GetPlayerObject(guest_id) ? "" : "the guest has no avatar";
        });
    }

    /// The host must have come through whatever the guest said.
    void ExpectHostRuns() {
        const bool runs = host->IsOn() && (*host)([] {
                              const TheNetwork* network = TheNetwork::Get();
                              return network && network->IsActive() && network->IsServer() &&
                                     network->IsReady() && TheGame::IsValid() &&
                                     PlayerCharacter::GetSelf();
                          });
        if (!runs) {
            std::fputs("The host stopped playing.\n", stderr);
            std::abort();
        }
    }

    /// No guest can take what the host carries, or its gold.
    void ExpectHostKeepsItsOwn() {
        const std::string missing = (*host)([] {
            const PlayerCharacter* self = PlayerCharacter::GetSelf();
            std::string missing;
            for (const auto& [item, quantity] : kHostKit) {
                if (self->Inventory().CountItem(ItemData::Get(item)) < quantity) {
                    missing += engine::Format(" {}", item);
                }
            }
            if (self->GetSData()->gold < kHostGold) missing += " gold";
            return missing;
        });
        if (!missing.empty()) {
            std::fprintf(stderr, "The host lost its%s.\n", missing.c_str());
            std::abort();
        }
    }

    /// Whatever the guest sent, the host's world must still be fit to save: written, it reads back
    /// as the very same.
    void ExpectWorldKeeps() {
        namespace NetworkTool = Tarnwire::NetworkTool;
        const bool keeps = (*host)([] {
            if (!SaveData::IsLoaded()) return false;
            const std::vector<uint8_t> written = NetworkTool::Serialize(*SaveData::Get());
            const auto read = NetworkTool::Deserialize<SaveData>(written);
            return !written.empty() && read && NetworkTool::Serialize(read) == written;
        });
        if (!keeps) {
            std::fputs("The host's world no longer saves as it is.\n", stderr);
            std::abort();
        }
    }

    /// Prints each error of a device the first time that it appears, and forgets the log.
    void ReportErrors() {
        static std::set<std::string> seen;
        for (test::Device* device : {host, guest}) {
            for (const std::string& error : device->log->UnexpectedErrors()) {
                if (seen.insert(error).second) {
                    std::fprintf(stderr, "%s logged: %s\n", device->name.c_str(), error.c_str());
                }
                device->log->Count(error);
            }
            device->log->Clear();
        }
    }

    void Play(std::span<const uint8_t> script);
    /// The step that sends this packet of the guest's, if a script can say it. For the host.
    std::vector<uint8_t> Transcribe(std::span<const uint8_t> packet) const;

    test::Game game;
    test::Device* host = nullptr;
    test::Device* guest = nullptr;

private:
    struct Target {
        uint64_t network_id;
        uint16_t behaviour_id;
        NetworkActionHandler* handler;
    };

    void Furnish();
    /// The host's spawned objects, in the order of their ids.
    std::vector<const SNetworkObject*> Objects() const;
    std::vector<Target> Targets() const;
    void SendAction(engine::BufferReader& steps);
    void SendNamed(std::string_view name, engine::BufferReader& steps);
};

void Arena::Furnish() {
    PlayerCharacter* visitor = nullptr;
    for (PlayerCharacter& player : PlayerCharacter::GetAll()) {
        if (player.OwnerId() != Tarnwire::kServerId) visitor = &player;
    }
    PlayerCharacter* self = PlayerCharacter::GetSelf();
    if (!visitor || !self) return;
    for (const auto& [item, quantity] : kHostKit) {
        self->Inventory().GainItem(ItemData::Get(item), quantity);
    }
    self->GetSData()->gold = kHostGold;
    for (const auto& [item, quantity] : kGuestKit) {
        visitor->Inventory().GainItem(ItemData::Get(item), quantity);
    }
    const engine::Vec3 centre = visitor->Object().Position();
    for (size_t i = 0; i < std::size(kStations); ++i) {
        const engine::Vec3 place = centre + engine::Quat::Yaw(i * 30.f) * engine::Vec3{0, 0, 4};
        Construction::Create(ConstructionData::Get(kStations[i]), place);
    }
    for (size_t i = 0; i < std::size(kCreatures); ++i) {
        const engine::Vec3 place = centre + engine::Quat::Yaw(i * 45.f) * engine::Vec3{0, 0, 9};
        const auto path = engine::Format("templates/creatures/{}", kCreatures[i]);
        engine::Instantiate(engine::Load<engine::ObjectTemplate>(path), place)
            .Require<SNetworkObject>()
            .Spawn();
    }
}

std::vector<const SNetworkObject*> Arena::Objects() const {
    std::vector<const SNetworkObject*> objects;
    for (const SNetworkObject& object : SNetworkObject::GetAll()) {
        if (object.IsSpawned()) objects.push_back(&object);
    }
    std::ranges::sort(objects, {}, &SNetworkObject::NetworkId);
    return objects;
}

std::vector<Arena::Target> Arena::Targets() const {
    std::vector<Target> targets;
    if (NetworkActionHandler* loose = NetworkActionHandler::GetHandler(0, 0)) {
        targets.push_back({0, 0, loose});
    }
    for (const SNetworkObject* object : Objects()) {
        for (const auto& behaviour : object->Behaviours()) {
            if (!behaviour) continue;
            const uint16_t id = behaviour->BehaviourId();
            NetworkActionHandler* handler =
                NetworkActionHandler::GetHandler(object->NetworkId(), id);
            if (handler && !handler->Actions().empty()) {
                targets.push_back({object->NetworkId(), id, handler});
            }
        }
    }
    return targets;
}

/// [length] [bytes], where a length of kToTheEnd takes the rest of the script.
std::span<const uint8_t> ReadBody(engine::BufferReader& steps) {
    if (steps.Remaining() < 1) return {};
    const size_t length = steps.Read<uint8_t>();
    return steps.ReadBytes(length == kToTheEnd ? steps.Remaining()
                                               : std::min(length, steps.Remaining()));
}

// [target: u16] [action] [prefix] [body]: an action of one of the host's components, sent as the
// guest's device would send it.
void Arena::SendAction(engine::BufferReader& steps) {
    if (steps.Remaining() < 4) return;
    const auto target_index = steps.Read<uint16_t>();
    const auto action_index = steps.Read<uint8_t>();
    const auto prefix = steps.Read<uint8_t>();
    const auto payload = ReadBody(steps);

    std::optional<engine::BufferWriter> message;
    (*host)([&] {
        const std::vector<Target> targets = Targets();
        const std::vector<const SNetworkObject*> objects = Objects();
        if (targets.empty() || objects.empty()) return;
        const Target& target = targets[target_index % targets.size()];
        const auto& actions = target.handler->Actions();
        const auto& action = actions[action_index % actions.size()];

        message.emplace(0, Tarnwire::kMsgSize);
        engine::WriteRecord(*message,
                            Tarnwire::NetworkActionHeader{target.network_id, target.behaviour_id,
                                                          action->type, action->delivery});
        const SNetworkObject& named = *objects[prefix / int(Prefix::Count) % objects.size()];
        switch (Prefix(prefix % int(Prefix::Count))) {
            case Prefix::Object: message->Write(named.NetworkId()); break;
            case Prefix::Behaviour:
                message->Write(named.NetworkId());
                message->Write(named.Behaviours().empty() || !named.Behaviours().front()
                                   ? uint16_t{0}
                                   : named.Behaviours().front()->BehaviourId());
                break;
            case Prefix::Place: {
                const engine::Vec3 place = named.Object().Position();
                message->Write(place.x);
                message->Write(place.y);
                message->Write(place.z);
                break;
            }
            default: break;
        }
    });
    if (!message) return;
    message->WriteBytes(payload);
    (*guest)([&] {
        TheNetwork::Get()->Messaging().SendBuffer(Tarnwire::kActionMsg, Tarnwire::kServerId,
                                                  *message, DeliveryMode::Reliable);
    });
}

// [body]
void Arena::SendNamed(std::string_view name, engine::BufferReader& steps) {
    engine::BufferWriter body(0, Tarnwire::kMsgSize);
    body.WriteBytes(ReadBody(steps));
    (*guest)([&] {
        TheNetwork::Get()->Messaging().SendBuffer(name, Tarnwire::kServerId, body,
                                                  DeliveryMode::ReliableFragmentedSequenced);
    });
}

// Each step is [move] and what that move takes.
void Arena::Play(std::span<const uint8_t> script) {
    int frames_left = kMostFramesPerRun;
    for (engine::BufferReader steps(script); steps.Remaining() > 0;) {
        const auto code = steps.Read<uint8_t>();
        const int argument = code / int(Move::Count);
        switch (Move(code % int(Move::Count))) {
            case Move::Named: SendNamed(kNames[argument % std::size(kNames)], steps); break;
            case Move::Action: SendAction(steps); break;
            default: {
                const int frames = std::min(1 + argument % kLongestPause, frames_left);
                game.Step(frames);
                frames_left -= frames;
            }
        }
    }
    game.Step(kFramesAfterRun);
}

std::vector<uint8_t> Arena::Transcribe(std::span<const uint8_t> packet) const {
    engine::BufferReader envelope(packet);
    const auto name_bytes = envelope.ReadBytes(envelope.Read<uint8_t>());
    const std::string_view name(reinterpret_cast<const char*>(name_bytes.data()),
                                name_bytes.size());
    std::vector<uint8_t> step;
    const auto add_body = [&](std::span<const uint8_t> body) {
        if (body.size() >= kToTheEnd) return step.clear();
        step.push_back(static_cast<uint8_t>(body.size()));
        step.insert(step.end(), body.begin(), body.end());
    };
    if (name != Tarnwire::kActionMsg) {
        const auto known = std::ranges::find(kNames, name);
        if (known == std::end(kNames)) return {};
        step.push_back(static_cast<uint8_t>(int(Move::Named) +
                                            int(Move::Count) * (known - std::begin(kNames))));
        add_body(envelope.ReadRest());
        return step;
    }
    const auto header = engine::ReadRecord<Tarnwire::NetworkActionHeader>(envelope);
    const std::vector<Target> targets = Targets();
    const auto target = std::ranges::find_if(targets, [&](const Target& each) {
        return each.network_id == header.network_id && each.behaviour_id == header.behaviour_id;
    });
    if (target == targets.end()) return {};
    const auto& actions = target->handler->Actions();
    const auto action = std::ranges::find(actions, header.type, &Tarnwire::NetworkAction::type);
    if (action == actions.end()) return {};
    const auto index = static_cast<uint16_t>(target - targets.begin());
    step = {uint8_t(Move::Action), uint8_t(index & 0xff), uint8_t(index >> 8),
            uint8_t(action - actions.begin()), uint8_t(Prefix::None)};
    add_body(envelope.ReadRest());
    return step;
}

// The last game outlives the tables of types that it needs to shut down, so it is never ended:
// only its devices' folders are removed when the process exits.
Arena* arena = nullptr;
int runs_in_game = 0;

void RemoveFolders() {
    for (const test::Device* device : {arena->host, arena->guest}) {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(device->DataFolder()).parent_path(),
                                    ignored);
    }
}

Arena& TheArena() {
    const std::string trouble = arena ? arena->FindTrouble() : "";
    if (arena && runs_in_game < kRunsPerGame && trouble.empty()) return *arena;
    if (arena) {
        std::fprintf(stderr, "A new game after %d runs: %s.\n", runs_in_game,
                     trouble.empty() ? "enough of this one" : trouble.c_str());
    } else {
        std::atexit(RemoveFolders);
    }
    delete std::exchange(arena, nullptr);  // a device may only come up once the old ones are gone
    arena = new Arena();
    runs_in_game = 0;
    return *arena;
}

/// Has the guest play as a bot, and writes what its device sent as scripts: seeds of real play.
void RecordSeeds(const std::filesystem::path& folder) {
    constexpr int kFrames = 300 * 30;
    constexpr int kFramesPerThought = 6;
    constexpr size_t kStepsPerScript = 24;
    constexpr int kMostScripts = 32;

    test::Ledger ledger;  // left to the end of the process, like the game that it watches
    Arena& game = TheArena();
    test::Bot bot(3, *game.host, ledger);
    const TheNetwork* guest_network = (*game.guest)(TheNetwork::Get);
    std::vector<std::vector<uint8_t>> steps;
    int pause = 0;
    game.game.Network().tap = [&](std::span<const uint8_t> packet, engine::DeliveryMode) {
        if (TheNetwork::Get() != guest_network) return;
        std::vector<uint8_t> step = (*game.host)([&] { return game.Transcribe(packet); });
        if (step.empty()) return;
        if (pause > 0)
            steps.push_back({uint8_t(int(Move::Pause) + int(Move::Count) * (pause - 1))});
        pause = 0;
        steps.push_back(std::move(step));
    };
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame % kFramesPerThought == 0) (*game.guest)([&] { bot.Think(); });
        game.game.Step();
        (*game.host)([&] { ledger.Watch(); });
        pause = std::min(pause + 1, kLongestPause);
    }
    game.game.Network().tap = nullptr;

    // Only the scripts with a message of a kind that the ones before did not send.
    std::filesystem::create_directories(folder);
    std::set<std::vector<uint8_t>> kinds;
    int written = 0;
    for (size_t first = 0; first < steps.size(); first += kStepsPerScript) {
        const auto script =
            std::span(steps).subspan(first).first(std::min(kStepsPerScript, steps.size() - first));
        bool is_new = false;
        for (const std::vector<uint8_t>& step : script) {
            // The move, and for an action its target and which of its actions.
            const size_t kind = step[0] % int(Move::Count) == int(Move::Action) ? 4 : 1;
            is_new |= kinds.emplace(step.begin(), step.begin() + kind).second;
        }
        if (!is_new || written == kMostScripts) continue;
        std::ofstream file(folder / engine::Format("bot-{:02}", written++), std::ios::binary);
        for (const std::vector<uint8_t>& step : script) {
            file.write(reinterpret_cast<const char*>(step.data()), std::ssize(step));
        }
    }
    std::fprintf(stderr, "Wrote %d scripts of %zu steps.\n", written, steps.size());

    // A guest who brings a character of its own sends it first, as the rest of a message.
    const std::vector<uint8_t> character = (*game.guest)([] {
        return TheNetworkThistlewake::SerializeLastSaveData(SaveData::Get(),
                                                            TheNetwork::Get()->PlayerID(), 0);
    });
    const auto update = std::ranges::find(kNames, Tarnwire::kUpdateWorldMsg) - std::begin(kNames);
    std::ofstream file(folder / "own-character", std::ios::binary);
    file.put(static_cast<char>(int(Move::Named) + int(Move::Count) * update));
    file.put(static_cast<char>(kToTheEnd));
    file.write(reinterpret_cast<const char*>(character.data()), std::ssize(character));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (const char* folder = std::getenv("THISTLEWAKE_RECORD_SEEDS")) {
        RecordSeeds(folder);
        std::exit(0);
    }
    // The game keeps what it allocates from one input to the next, so libFuzzer would look for a
    // leak after nearly every input, scanning the whole heap, and could never find one. The flags
    // are read after this returns; one given on the command line comes later and wins.
    static std::vector<char*> arguments;
    static char no_leak_checks[] = "-detect_leaks=0";
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, no_leak_checks);
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Arena& game = TheArena();
    ++runs_in_game;
    game.Play({data, size});
    game.ExpectHostRuns();
    game.ExpectHostKeepsItsOwn();
    game.ExpectWorldKeeps();
    game.ReportErrors();
    return 0;
}
