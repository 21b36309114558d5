#pragma once

#include <array>
#include <optional>

#include "engine/multiplayer/interpolator.h"
#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"
#include "net/objects/s_network_transform_state.h"

namespace Tarnwire {

/// Keeps the place, rotation and scale of an object that the server moves in step on the clients,
/// which show it one network tick behind the server's time.
class SNetworkTransform : public SNetworkBehaviour {
public:
    static constexpr float PositionThresholdDefault = 0.001f;
    static constexpr float RotAngleThresholdDefault = 0.01f;
    static constexpr float ScaleThresholdDefault = 0.01f;
    static constexpr uint16_t TypeRefresh = 1;
    static constexpr uint16_t TypeTeleport = 2;

    bool SyncPositionX = true, SyncPositionY = true, SyncPositionZ = true;
    bool SyncRotAngleX = true, SyncRotAngleY = true, SyncRotAngleZ = true;
    bool SyncScaleX = true, SyncScaleY = true, SyncScaleZ = true;
    /// A change must exceed its threshold to be sent.
    float PositionThreshold = PositionThresholdDefault;
    float RotAngleThreshold = RotAngleThresholdDefault;
    float ScaleThreshold = ScaleThresholdDefault;
    bool InLocalSpace = false;
    bool Interpolate = true;

    /// What a comparison with the transform found.
    struct Changes {
        bool any = false, position = false, rotation = false, scale = false;
    };

    void Describe(engine::Fields& fields) override;

    /// Server: moves the object at once, and the clients' copies without a glide.
    void Teleport(engine::Vec3 newPosition, engine::Quat newRotation, engine::Vec3 newScale);
    /// Server: sends at most one state a tick: on a change, once more after it, or when forced.
    void SendTransform(bool force_send);

    /// Takes every synced axis that has moved past its threshold into `state`, and marks it there.
    Changes ApplyTransformToNetworkStateWithInfo(SNetworkTransformState& state,
                                                 double net_time) const;
    bool ApplyTransformToNetworkState(SNetworkTransformState& state, double net_time) const;

protected:
    void OnSpawn() override;
    void OnDespawn() override { actions.Clear(); }
    void OnFrame() override;

private:
    void OnRefresh(const SNetworkTransformState& state);
    void OnTeleport(const SNetworkTransformState& state);
    bool ApplyLocalNetworkState();
    void ApplyInterpolatedNetworkStateToTransform(const SNetworkTransformState& state,
                                                  bool teleport);
    void AddInterpolatedState(const SNetworkTransformState& state);
    void ResetInterpolatedState(const SNetworkTransformState& state);
    SNetworkTransformState ReadTransform() const;
    SNetworkTransformState ReadInterpolators() const;
    bool IsSynced(TransformAxis axis) const;

    NetworkActionHandler actions{this};
    /// On the server the state last sent, on a client the state last received.
    SNetworkTransformState network_state;
    /// Client: when the server took the newest state received since the spawn.
    std::optional<double> newest_received;
    bool teleporting = false;
    bool last_sent = false;
    int last_tick = 0;
    /// Position x, y, z, then scale x, y, z.
    std::array<engine::FloatInterpolator, 6> m_AllFloatInterpolators;
    engine::RotationInterpolator m_RotationInterpolator;
};

}  // namespace Tarnwire
