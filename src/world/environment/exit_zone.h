#pragma once

#include <string>

#include "engine/scene/component.h"

namespace Thistlewake {

class PlayerCharacter;
class TheUI;

/// A trigger volume that a player walks into. It arms a moment after the network is ready, so that
/// whoever appears inside it is not sent straight back.
class PlayerTrigger : public engine::Component {
protected:
    virtual void OnPlayerEnter(PlayerCharacter& player) = 0;
    void Disarm() { timer = 0; }

private:
    void OnFrame() override;
    void OnOverlapEnter(engine::Collider& other) override;

    float timer = 0;
};

/// A way out of the scene, which takes every player along, and a named way in.
class ExitZone : public PlayerTrigger {
public:
    std::string scene;
    std::string go_to_entry;
    std::string entry;  ///< Its own name as a way in.
    engine::Vec3
        entry_offset;  ///< Where players appear; keep it more than 2 m clear of the volume.

    void Describe(engine::Fields& fields) override;

    void EnterZone();
    engine::Vec3 GetSpawnPos() const { return Position() + entry_offset; }
    engine::Vec3 GetRandomPosition(float range) const;

    /// By its `entry`.
    static ExitZone* Get(const std::string& id);

private:
    void OnCreate() override { engine::Live<ExitZone>().Add(*this); }
    void OnPlayerEnter(PlayerCharacter&) override { EnterZone(); }
};

/// Moves whoever enters it to another place in the same scene.
class ExitZone1 : public PlayerTrigger {
public:
    engine::Vec3 targetPosition;
    engine::Vec3 targetPosition1;     ///< Where entering leads.
    engine::Ref<TheUI> uiController;  ///< None: the scene's.

    void Describe(engine::Fields& fields) override;

    // Both move this device's own player.
    void TeleportPlayer();
    void TeleportPlayer1();

private:
    void OnCreate() override { engine::Live<ExitZone1>().Add(*this); }
    void OnPlayerEnter(PlayerCharacter& player) override;
};

}  // namespace Thistlewake
