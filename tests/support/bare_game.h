#pragma once

#include <deque>
#include <span>
#include <string>
#include <vector>

#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"
#include "net/the_network.h"
#include "support/simulated_network.h"

namespace test {

/// A replicated component with one action of every kind and target. It notes what runs on it.
class NetProbe : public Tarnwire::SNetworkBehaviour {
public:
    enum class Act {
        ToAll,
        ToClients,
        ToServer,
        Int,
        Float,
        Text,
        Vector,
        Object,
        Probe,
        Record,
        Refresh,
        Vanish
    };

    std::vector<std::string> TakeHeard() { return std::exchange(heard, {}); }

    Tarnwire::NetworkActionHandler actions{this};
    std::vector<std::string> heard;
    int spawns = 0;

private:
    void OnSpawn() override;
    void OnDespawn() override { actions.Clear(); }
    void HearProbe(NetProbe* probe);
};

/// One device of a BareGame. Its `->` makes the device current and reaches its network manager.
struct Peer {
    Device& device;
    /// What this game has for a world.
    std::string world = {};
    /// The world as it was when this peer last loaded a scene.
    std::string world_at_load = {};

    Tarnwire::TheNetwork* operator->() const;
    /// These make the device current, too. Each gives none when there is no such thing.
    NetProbe* Probe(std::string_view object_name) const;
    NetProbe* Spawned(uint64_t network_id) const;
    NetProbe* AvatarOf(const Peer& player) const;
    int CountSpawned() const;
    /// Server: makes and spawns a copy of a template.
    NetProbe& Spawn(std::string_view path, engine::Vec3 position = {}) const;
};

/// The networking layer with the least of games on top: the scenes NetMeadow and NetCave, and a
/// text for a world.
class BareGame {
public:
    explicit BareGame(Devices& devices) : devices(devices) {}

    /// A device that stands Offline in its start scene.
    Peer& Add();
    /// A host or a dedicated server on a free port, loading NetMeadow.
    Peer& Open(bool dedicated = false);
    Peer& Join(const std::string& user);
    /// Runs until everyone still in the game is Ready and sees everyone's avatar.
    bool Settle();

    Devices& devices;
    std::deque<Peer> peers;
    uint16_t port = 0;

private:
    bool IsSettled() const;
};

/// Reads any bytes as a script of packets and pauses, and plays it in a settled BareGame whose
/// first peer is the server: from a stranger to the server, and between the server and `rogue`.
void PlayHostileScript(std::span<const uint8_t> script, NetworkedDevices& devices, BareGame& game,
                       const Peer& rogue);

}  // namespace test
