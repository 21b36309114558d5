#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/math.h"
#include "net/actions/network_action.h"
#include "net/objects/network_refs.h"
#include "net/serialized_data.h"

namespace Tarnwire {

/// The payload of an action that carries one value, which may be a wire reference.
template <class Value>
struct NetworkActionData {
    Value value{};

    void NetworkSerialize(engine::BufferSerializer& wire) { wire(value); }
};

struct NetworkActionSimpleData {
    void NetworkSerialize(engine::BufferSerializer&) {}
};
using NetworkActionIntData = NetworkActionData<int32_t>;
using NetworkActionFloatData = NetworkActionData<float>;
using NetworkActionStringData = NetworkActionData<std::string>;
using NetworkActionVectorData = NetworkActionData<engine::Vec3>;
using NetworkActionObjectData = NetworkActionData<SNetworkObjectRef>;
using SNetworkBehaviourData = NetworkActionData<SNetworkBehaviourRef>;

class NetworkActionSimple : public NetworkAction {
public:
    std::function<void()> callback;

    void TriggerAction(const NetworkActionHandler& handler);
    void RunAction();
    void RunAction(engine::BufferReader&) override { RunAction(); }
};

/// An action whose `Argument` travels as the record `Data`.
template <class Argument, class Data>
class NetworkActionOf : public NetworkAction {
public:
    std::function<void(Argument)> callback;

    static Data GetData(Argument argument) { return {argument}; }
    /// Does nothing for a number that is not finite, or a reference to something not spawned.
    void TriggerAction(const NetworkActionHandler& handler, Argument argument);
    void RunAction(Argument argument);
    void RunAction(engine::BufferReader& reader) override;
};

using NetworkActionInt = NetworkActionOf<int32_t, NetworkActionIntData>;
using NetworkActionFloat = NetworkActionOf<float, NetworkActionFloatData>;
using NetworkActionString = NetworkActionOf<const std::string&, NetworkActionStringData>;
using NetworkActionVector = NetworkActionOf<engine::Vec3, NetworkActionVectorData>;
using NetworkActionObject = NetworkActionOf<SNetworkObject*, NetworkActionObjectData>;
using NetworkActionBehaviour = NetworkActionOf<SNetworkBehaviour*, SNetworkBehaviourData>;

/// An action that carries any record.
class NetworkActionSerializable : public NetworkAction {
public:
    std::function<void(SerializedData&)> callback;

    /// A local run gets a copy of the record.
    template <engine::WireRecord T>
    void TriggerAction(const NetworkActionHandler& handler, const T& record) {
        SendToTarget(handler, record);
        if (ShouldRun()) RunAction(SerializedData(std::make_shared<T>(record)));
    }
    /// A local run gets the very record.
    template <engine::WireRecord T>
    void TriggerAction(const NetworkActionHandler& handler, const std::shared_ptr<T>& record) {
        if (!record) return;
        SendToTarget(handler, *record);
        if (ShouldRun()) RunAction(SerializedData(record));
    }
    void RunAction(SerializedData data);
    void RunAction(engine::BufferReader& reader) override { RunAction(SerializedData(reader)); }
};

}  // namespace Tarnwire
