#pragma once

#include "world/objects/shared_flag.h"

namespace engine {
class AudioClip;
}

namespace Thistlewake {

class Character;
class GroupData;

/// Snaps on a creature that steps into it, and then has to be set again. The server decides.
class Trap : public SharedFlag {
public:
    int damage = 50;
    const GroupData* target_group = nullptr;  ///< None: any creature.
    engine::Ref<engine::SceneObject> active_model;
    engine::Ref<engine::SceneObject> triggered_model;
    const engine::AudioClip* sound = nullptr;

    void Describe(engine::Fields& fields) override;

    /// Does nothing to a trap that is sprung, or was set only a moment ago.
    void Trigger(Character* triggerer);
    void Activate();
    bool IsActive() const { return !IsFlagSet(); }

private:
    void OnCreate() override;
    void OnOverlapEnter(engine::Collider& other) override;
    void OnFlagChanged() override;

    void ShowModel();
    void Wear();

    double set_time = 0;
};

}  // namespace Thistlewake
