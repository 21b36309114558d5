/*
 * Copies an object's transform from the server to its clients. On the server OnFrame calls
 * SendTransform, which folds what has moved into network_state and sends that state at most once a
 * tick. On a client OnRefresh and OnTeleport store what they accept and feed the interpolators,
 * and OnFrame then writes the smoothed result to the object. network_state thus has two roles: the
 * base of the next comparison on the server, the newest accepted state on a client.
 */
#include "net/objects/s_network_transform.h"

#include "net/the_network.h"

namespace Tarnwire {
namespace {

using enum TransformAxis;

constexpr std::array kAllAxes = {PositionX, PositionY, PositionZ, RotAngleX, RotAngleY,
                                 RotAngleZ, ScaleX,    ScaleY,    ScaleZ};
/// The axes of the float interpolators, in their order.
constexpr std::array kLinearAxes = {PositionX, PositionY, PositionZ, ScaleX, ScaleY, ScaleZ};

engine::NetworkTime LocalTime() {
    return engine::NetworkManager::Get().LocalTime();
}

engine::NetworkTime ServerTime() {
    return engine::NetworkManager::Get().ServerTime();
}

}  // namespace

REGISTER_TYPE(SNetworkTransform);

void SNetworkTransform::Describe(engine::Fields& fields) {
    fields("SyncPositionX", SyncPositionX);
    fields("SyncPositionY", SyncPositionY);
    fields("SyncPositionZ", SyncPositionZ);
    fields("SyncRotAngleX", SyncRotAngleX);
    fields("SyncRotAngleY", SyncRotAngleY);
    fields("SyncRotAngleZ", SyncRotAngleZ);
    fields("SyncScaleX", SyncScaleX);
    fields("SyncScaleY", SyncScaleY);
    fields("SyncScaleZ", SyncScaleZ);
    fields("PositionThreshold", PositionThreshold);
    fields("RotAngleThreshold", RotAngleThreshold);
    fields("ScaleThreshold", ScaleThreshold);
    fields("InLocalSpace", InLocalSpace);
    fields("Interpolate", Interpolate);
}

// Runs on both sides. Comparing with an empty state marks each synced axis that is further from 0
// than its threshold, and the interpolators start from the result, so a client shows the object
// about where it stands until a state arrives.
void SNetworkTransform::OnSpawn() {
    actions.RegisterRefresh(TypeRefresh, &SNetworkTransform::OnRefresh);
    actions.RegisterRefresh(TypeTeleport, &SNetworkTransform::OnTeleport, DeliveryMode::Reliable);
    network_state = {};
    // An empty optional compares below every number, so the first state after a spawn is accepted
    // however old its stamp.
    newest_received.reset();
    ApplyLocalNetworkState();
    ResetInterpolatedState(network_state);
    // Forced, because an object resting at 0 has no change to report. On a client the call does
    // nothing.
    SendTransform(true);
}

void SNetworkTransform::OnFrame() {
    if (!IsSpawned() || !TheNetwork::Get()->IsConnected()) return;
    if (IsServer()) return SendTransform(false);

    const double render_time = ServerTime().TicksAgo(1).seconds;
    // The interpolators must be brought to this frame's time before their values are read below.
    for (engine::FloatInterpolator& interpolator : m_AllFloatInterpolators)
        interpolator.Update(render_time);
    m_RotationInterpolator.Update(render_time);
    // The flag lasts one frame: the object jumps to network_state, and later frames read the
    // interpolators again, which OnTeleport has reset.
    ApplyInterpolatedNetworkStateToTransform(network_state, std::exchange(teleporting, false));
}

void SNetworkTransform::SendTransform(bool force_send) {
    const int tick = LocalTime().Tick();
    // last_tick advances only when something is sent, so on a tick without news each frame
    // compares again, and a change can still go out within that tick.
    if (!IsServer() || last_tick >= tick) return;
    const bool has_news = ApplyLocalNetworkState() || force_send;
    // The last state is repeated once. With a final change on tick 10, tick 10 sends it, tick 11
    // sends again because last_sent is still true, and tick 12 is silent.
    if (has_news || last_sent) {
        actions.Refresh(TypeRefresh, network_state);
        last_tick = tick;
    }
    last_sent = has_news;
}

void SNetworkTransform::Teleport(engine::Vec3 newPosition, engine::Quat newRotation,
                                 engine::Vec3 newScale) {
    if (!IsServer()) return;
    SNetworkTransformState state;
    state.SentTime = LocalTime().seconds;
    state.SetInLocalSpace(InLocalSpace);
    state.SetValues(newPosition, newRotation.EulerAngles(), newScale);
    // Every synced axis, since one that has been 0 so far is not marked in `network_state`.
    for (const TransformAxis axis : kAllAxes) state.SetHas(axis, IsSynced(axis));
    // Moves the server's own object now. network_state stays as it was, so the next SendTransform
    // finds the jump and sends it as a refresh too.
    ApplyInterpolatedNetworkStateToTransform(state, true);
    actions.Trigger(TypeTeleport, state);
}

// Refreshes overtake each other and teleports, so both of these let only the newest state count.
void SNetworkTransform::OnRefresh(const SNetworkTransformState& state) {
    // An equal stamp is refused here but accepted in OnTeleport, so between a refresh and a
    // teleport with the same stamp the teleport wins, whichever arrives first.
    if (state.SentTime <= newest_received) return;
    newest_received = state.SentTime;
    network_state = state;
    AddInterpolatedState(state);
}

void SNetworkTransform::OnTeleport(const SNetworkTransformState& state) {
    if (state.SentTime < newest_received) return;
    newest_received = state.SentTime;
    network_state = state;
    ResetInterpolatedState(state);
    teleporting = true;
}

// Marks are set here and never cleared. A state that is passed in repeatedly, as network_state is,
// therefore carries every axis taken since it was empty, and a single later refresh makes up for a
// lost one.
SNetworkTransform::Changes SNetworkTransform::ApplyTransformToNetworkStateWithInfo(
    SNetworkTransformState& state, double net_time) const {
    const SNetworkTransformState now = ReadTransform();
    const auto take_moved = [&](std::initializer_list<TransformAxis> axes, float threshold,
                                auto difference) {
        bool moved = false;
        for (const TransformAxis axis : axes) {
            // The comparison is with the value last taken, not with the last frame, so slow drift
            // adds up. With a threshold of 0.001 and steps of 0.0004, the third step reaches
            // 0.0012 and is taken.
            if (!IsSynced(axis) || std::abs(difference(state[axis], now[axis])) <= threshold)
                continue;
            state[axis] = now[axis];
            state.SetHas(axis, true);
            moved = true;
        }
        return moved;
    };

    Changes changes;
    changes.position =
        take_moved({PositionX, PositionY, PositionZ}, PositionThreshold, std::minus());
    // Plain subtraction would not do for angles, since two that lie close together on either side
    // of a full turn have very different numbers.
    changes.rotation =
        take_moved({RotAngleX, RotAngleY, RotAngleZ}, RotAngleThreshold, engine::DeltaAngle);
    changes.scale = take_moved({ScaleX, ScaleY, ScaleZ}, ScaleThreshold, std::minus());
    // A switch between local and world space is news even if no number moved. It must be tested
    // before the new flag is stored.
    changes.any = changes.position || changes.rotation || changes.scale ||
                  state.InLocalSpace() != InLocalSpace;
    state.SetInLocalSpace(InLocalSpace);
    // Stamped even without news, so the repeat that SendTransform sends is newer than the state
    // before it and passes the check in OnRefresh.
    state.SentTime = net_time;
    return changes;
}

bool SNetworkTransform::ApplyTransformToNetworkState(SNetworkTransformState& state,
                                                     double net_time) const {
    return ApplyTransformToNetworkStateWithInfo(state, net_time).any;
}

bool SNetworkTransform::ApplyLocalNetworkState() {
    return ApplyTransformToNetworkState(network_state, LocalTime().seconds);
}

void SNetworkTransform::ApplyInterpolatedNetworkStateToTransform(
    const SNetworkTransformState& state, bool teleport) {
    // Set first, since ReadTransform picks local or world values by this flag.
    InLocalSpace = state.InLocalSpace();
    const SNetworkTransformState wanted = teleport || !Interpolate ? state : ReadInterpolators();
    // Starting from the present transform lets the unsynced axes keep their values on this side.
    SNetworkTransformState next = ReadTransform();
    for (const TransformAxis axis : kAllAxes) {
        if (IsSynced(axis)) next[axis] = wanted[axis];
    }

    engine::SceneObject& object = Object();
    if (SyncPositionX || SyncPositionY || SyncPositionZ) {
        InLocalSpace ? object.SetLocalPosition(next.Position())
                     : object.SetPosition(next.Position());
    }
    if (SyncRotAngleX || SyncRotAngleY || SyncRotAngleZ) {
        const auto rotation = engine::Quat::Euler(next.Rotation());
        InLocalSpace ? object.SetLocalRotation(rotation) : object.SetRotation(rotation);
    }
    object.SetLocalScale(next.Scale());
}

void SNetworkTransform::AddInterpolatedState(const SNetworkTransformState& state) {
    for (size_t i = 0; i < kLinearAxes.size(); ++i) {
        const TransformAxis axis = kLinearAxes[i];
        if (state.Has(axis)) m_AllFloatInterpolators[i].AddMeasurement(state[axis], state.SentTime);
    }
    // The three angles make one rotation, so they go in together even if just one is marked; an
    // unmarked angle counts as 0.
    m_RotationInterpolator.AddMeasurement(engine::Quat::Euler(state.Rotation()), state.SentTime);
}

void SNetworkTransform::ResetInterpolatedState(const SNetworkTransformState& state) {
    const double now = ServerTime().seconds;
    for (size_t i = 0; i < kLinearAxes.size(); ++i)
        m_AllFloatInterpolators[i].ResetTo(state[kLinearAxes[i]], now);
    m_RotationInterpolator.ResetTo(engine::Quat::Euler(state.Rotation()), now);
}

SNetworkTransformState SNetworkTransform::ReadTransform() const {
    const engine::Transform& place =
        InLocalSpace ? Object().LocalTransform() : Object().WorldTransform();
    SNetworkTransformState state;
    state.SetValues(place.position, place.rotation.EulerAngles(), Object().LocalScale());
    return state;
}

SNetworkTransformState SNetworkTransform::ReadInterpolators() const {
    SNetworkTransformState state;
    state.SetValues({}, m_RotationInterpolator.Value().EulerAngles(), {});
    // Has to follow SetValues, which overwrites all nine numbers.
    for (size_t i = 0; i < kLinearAxes.size(); ++i)
        state[kLinearAxes[i]] = m_AllFloatInterpolators[i].Value();
    return state;
}

bool SNetworkTransform::IsSynced(TransformAxis axis) const {
    // In the order of TransformAxis, whose value is the index: RotAngleX is 3 and picks the fourth
    // flag.
    const bool flags[] = {SyncPositionX, SyncPositionY, SyncPositionZ, SyncRotAngleX, SyncRotAngleY,
                          SyncRotAngleZ, SyncScaleX,    SyncScaleY,    SyncScaleZ};
    return flags[static_cast<size_t>(axis)];
}

}  // namespace Tarnwire
