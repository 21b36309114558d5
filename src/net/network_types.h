#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/assets/enum_info.h"
#include "engine/multiplayer/delivery_mode.h"
#include "engine/multiplayer/refusal.h"

namespace Tarnwire {

using engine::DeliveryMode;

/// The server's client id, and so a host's own.
inline constexpr uint64_t kServerId = 0;
/// What a message buffer starts with, and the most it may grow to.
inline constexpr size_t kInitialMsgSize = 1024;
inline constexpr size_t kMsgSize = 1024 * 1024;
/// The one message that may be larger is the world.
inline constexpr size_t kWorldMsgSize = 16 * kMsgSize;

enum class ClientState {
    Offline = 0,
    Connecting = 5,  ///< starting, changing scene, or waiting for the world or a player id
    Ready = 10,
};

enum class ServerType {
    None = 0,
    DedicatedServer = 10,
    RelayServer = 20,
    PeerToPeer = 30,
};
ENGINE_ENUM(ServerType, None, DedicatedServer, RelayServer, PeerToPeer);

/// Why a server turned a client away, as the client hears it with the hang-up.
enum class Refusal : uint32_t {
    None = 0,  ///< let in; or, to a client, a hang-up without a word
    Busy = engine::refusal::kBusy,
    Oversized = engine::refusal::kOversized,
    Silent = engine::refusal::kSilent,
    Unreadable = engine::refusal::kFirstOfGame,  ///< the request to join could not be read
    Closed,                                      ///< this server takes no one from outside
    BadName,                                     ///< the name breaks the rule for a player's name
    NameInPlay,
    Full,
    NoWorld,
};
ENGINE_ENUM(Refusal, None, Busy, Oversized, Silent, Unreadable, Closed, BadName, NameInPlay, Full,
            NoWorld);

}  // namespace Tarnwire
