#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/base/event.h"

namespace engine {

class BufferReader;
class NetworkManager;

/// Keeps every peer in the server's scene. A joining client loads that scene afresh, even when it
/// has one of the same name open.
class NetworkSceneManager {
public:
    explicit NetworkSceneManager(NetworkManager& network);

    /// Server: changes the scene of every peer. False, and logged, when it is missing or broken.
    bool LoadScene(const std::string& name);
    /// Server: the client has not yet reported that it stands in the present scene.
    bool IsClientLoading(uint64_t client_id) const { return loading_clients.contains(client_id); }

    /// Asked every frame on a client that has been told to load; it waits while the answer is no.
    Hook<bool()> gate;
    /// Asked on a client once the gate has opened, with the scene that the server names. A no, like
    /// a scene that cannot be loaded, makes the client hang up.
    Hook<bool(const std::string&)> mayEnter;
    /// On a client that hung up so: the scene that the server sent it to. Empty from each start.
    const std::string& Unreached() const { return unreached; }
    /// On each peer for itself, on a client before the gate is asked.
    Event<uint64_t, const std::string&> onLoadStarted;
    /// On each peer for itself, and on the server for every client as well.
    Event<uint64_t, const std::string&> onLoadCompleted;

private:
    friend class NetworkManager;

    enum class Stage { Idle, AtGate, Loading };

    void Start();
    void Admit(uint64_t client_id);
    void Update();
    void SendLoad(uint64_t client_id);
    void ReceiveLoad(BufferReader& reader);
    void ReceiveLoaded(uint64_t sender, BufferReader& reader);
    void OnSceneLoaded(const std::string& name);
    const std::string& SharedScene() const;

    NetworkManager& network;
    Stage stage = Stage::Idle;
    std::string target;
    uint32_t change = 0;  ///< counts the server's scene changes, to tell late reports from fresh
    std::set<uint64_t> loading_clients;
    std::string unreached;
};

}  // namespace engine
