/*
 * Runs each kind of action along two paths that end in the same callback. Triggering checks the
 * argument, sends it, then runs the callback here if the target includes this device; receiving
 * decodes the record and runs the callback with its value.
 */
#include "net/actions/network_action_kinds.h"

#include <cmath>

#include "net/objects/s_network_behaviour.h"

namespace Tarnwire {
namespace {

template <class T>
bool CanTravel(const T& argument) {
    // No object at all may travel, but one that exists must be spawned.
    if constexpr (std::is_pointer_v<T>) {
        return !argument || argument->IsSpawned();
    } else if constexpr (std::is_same_v<T, engine::Vec3>) {
        return argument.IsFinite();
    } else if constexpr (std::is_same_v<T, float>) {
        return std::isfinite(argument);
    } else {
        return true;
    }
}

}  // namespace

void NetworkActionSimple::TriggerAction(const NetworkActionHandler& handler) {
    // Sending comes first, so the message is built before the callback can change or despawn
    // anything.
    SendToTarget(handler, NetworkActionSimpleData{});
    if (ShouldRun()) RunAction();
}

void NetworkActionSimple::RunAction() {
    if (callback) callback();
}

template <class Argument, class Data>
void NetworkActionOf<Argument, Data>::TriggerAction(const NetworkActionHandler& handler,
                                                    Argument argument) {
    if (!CanTravel(argument)) return;
    SendToTarget(handler, GetData(argument));
    if (ShouldRun()) RunAction(argument);
}

template <class Argument, class Data>
void NetworkActionOf<Argument, Data>::RunAction(Argument argument) {
    if (callback) callback(argument);
}

template <class Argument, class Data>
void NetworkActionOf<Argument, Data>::RunAction(engine::BufferReader& reader) {
    // The record must outlive the call, since a text callback gets a reference into it.
    const auto data = engine::ReadRecord<Data>(reader);
    if constexpr (std::is_pointer_v<Argument>) {
        RunAction(data.value.Get());
    } else {
        // The sender's own check proves nothing here, so a received NaN throws before the callback
        // sees it.
        if (!CanTravel(data.value)) throw engine::BufferError("a number is not finite");
        RunAction(data.value);
    }
}

// The template bodies live in this file, so a new pair of argument and record needs its line here
// to link.
template class NetworkActionOf<int32_t, NetworkActionIntData>;
template class NetworkActionOf<float, NetworkActionFloatData>;
template class NetworkActionOf<const std::string&, NetworkActionStringData>;
template class NetworkActionOf<engine::Vec3, NetworkActionVectorData>;
template class NetworkActionOf<SNetworkObject*, NetworkActionObjectData>;
template class NetworkActionOf<SNetworkBehaviour*, SNetworkBehaviourData>;

void NetworkActionSerializable::RunAction(SerializedData data) {
    if (callback) callback(data);
}

}  // namespace Tarnwire
