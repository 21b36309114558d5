#pragma once

#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"

namespace Thistlewake {

class AnimalRide;
class PlayerCharacter;
struct NetworkActionSelectData;

/// Seats the avatar on a mount, and passes the player's steering on to it.
///
/// The owner mounts and dismounts at once. The server has the last word, since two players can
/// reach for one saddle: after every change it tells the clients what the avatar rides.
class PlayerCharacterRide : public Tarnwire::SNetworkBehaviour {
public:
    /// A request of the owner's.
    void RideAnimal(AnimalRide* animal);
    void RideNearest();
    /// A request of the owner's or the server's.
    void StopRide();
    /// Dismounts on this peer alone.
    void DoStopRide();
    /// Server: tells the clients what the avatar rides, if anything.
    void SendRideState();

    bool IsRiding() const { return is_riding; }
    AnimalRide* GetAnimal() const;
    PlayerCharacter& GetCharacter() const;

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnAnnounce() override { SendRideState(); }
    void OnFrame() override;

    void DoStartRide(AnimalRide* animal);
    void ReceiveRideState(AnimalRide* animal);
    void Mount(AnimalRide& animal);
    void StepDown(const AnimalRide& animal);
    void Sit();
    void UpdateRiding();
    void UpdateControls();

    bool IsSteeredByPointerAt(engine::Vec3 pos) const;
    void DoClickFloor(engine::Vec3 pos);
    void DoClickObject(const NetworkActionSelectData& sdata);
    void DoMouseHold(engine::Vec3 pos);

    Tarnwire::NetworkActionHandler actions{this};
    engine::Ref<PlayerCharacter> character;
    engine::Ref<AnimalRide> riding_animal;
    bool is_riding = false;
};

}  // namespace Thistlewake
