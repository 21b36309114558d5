#pragma once

#include <memory>
#include <vector>

#include "net/actions/action_callbacks.h"
#include "net/actions/action_id.h"
#include "net/actions/network_action_kinds.h"

namespace Tarnwire {

class NetworkMessaging;

/// The remote actions of one replicated component, which holds it as a member:
///
///     NetworkActionHandler actions{this};
///     actions.RegisterVector(ActionType::Click, &Avatar::DoClick);  // in OnSpawn, on every peer
///     actions.Trigger(ActionType::Click, pos);
///     actions.Clear();                                              // in OnDespawn
///
/// A callback is a method of that component, or any function. Messages find the handler while
/// its object is spawned. A handler without a component listens to the server only.
class NetworkActionHandler {
public:
    using Target = NetworkActionTarget;
    static constexpr DeliveryMode kReliable = DeliveryMode::Reliable;

    explicit NetworkActionHandler(SNetworkBehaviour* component = nullptr)
        : netbehaviour(component) {}
    NetworkActionHandler(const NetworkActionHandler&) = delete;
    NetworkActionHandler& operator=(const NetworkActionHandler&) = delete;
    ~NetworkActionHandler() { Clear(); }

    void Register(ActionId id, auto callback, DeliveryMode mode = kReliable,
                  Target to = Target::All) {
        Add<NetworkActionSimple>(id, Bind(callback), mode, to);
    }
    void RegisterInt(ActionId id, auto callback, DeliveryMode mode = kReliable,
                     Target to = Target::All) {
        Add<NetworkActionInt>(id, Bind(callback), mode, to);
    }
    void RegisterFloat(ActionId id, auto callback, DeliveryMode mode = kReliable,
                       Target to = Target::All) {
        Add<NetworkActionFloat>(id, Bind(callback), mode, to);
    }
    void RegisterString(ActionId id, auto callback, DeliveryMode mode = kReliable,
                        Target to = Target::All) {
        Add<NetworkActionString>(id, Bind(callback), mode, to);
    }
    void RegisterVector(ActionId id, auto callback, DeliveryMode mode = kReliable,
                        Target to = Target::All) {
        Add<NetworkActionVector>(id, Bind(callback), mode, to);
    }
    /// The callback takes an SNetworkObject*, which may be none.
    void RegisterObject(ActionId id, auto callback, DeliveryMode mode = kReliable,
                        Target to = Target::All) {
        Add<NetworkActionObject>(id, Bind(callback), mode, to);
    }
    /// The callback takes a pointer to any class of replicated component, which may be none.
    void RegisterBehaviour(ActionId id, auto callback, DeliveryMode mode = kReliable,
                           Target to = Target::All) {
        Add<NetworkActionBehaviour>(id, action_callbacks::Narrowing(std::function(Bind(callback))),
                                    mode, to);
    }
    /// The callback takes `const Record&`, `std::shared_ptr<Record>` or `SerializedData&`.
    void RegisterSerializable(ActionId id, auto callback, DeliveryMode mode = kReliable,
                              Target to = Target::All) {
        Add<NetworkActionSerializable>(
            id, action_callbacks::Decoding(std::function(Bind(callback))), mode, to);
    }
    void RegisterRefresh(ActionId id, auto callback, DeliveryMode mode = DeliveryMode::Unreliable) {
        RegisterSerializable(id, callback, mode, Target::Clients);
    }

    /// Each does nothing unless the id is registered for that kind of payload.
    void Trigger(ActionId id) { TriggerAs<NetworkActionSimple>(id); }
    void Trigger(ActionId id, int32_t value) { TriggerAs<NetworkActionInt>(id, value); }
    void Trigger(ActionId id, float value) { TriggerAs<NetworkActionFloat>(id, value); }
    void Trigger(ActionId id, const std::string& text) { TriggerAs<NetworkActionString>(id, text); }
    void Trigger(ActionId id, engine::Vec3 pos) { TriggerAs<NetworkActionVector>(id, pos); }
    void Trigger(ActionId id, SNetworkObject* object) {
        TriggerAs<NetworkActionObject>(id, object);
    }
    void Trigger(ActionId id, SNetworkBehaviour* component) {
        TriggerAs<NetworkActionBehaviour>(id, component);
    }
    template <engine::WireRecord T>
    void Trigger(ActionId id, const T& record) {
        TriggerAs<NetworkActionSerializable>(id, record);
    }
    template <engine::WireRecord T>
    void Trigger(ActionId id, const std::shared_ptr<T>& record) {
        TriggerAs<NetworkActionSerializable>(id, record);
    }
    /// Triggers a record action on the server, and does nothing anywhere else.
    void Refresh(ActionId id, const auto& record) {
        if (NetworkAction::IsServer()) TriggerAs<NetworkActionSerializable>(id, record);
    }

    void Clear();
    /// The first action registered under the id. Holding it lets its callback clear the handler.
    std::shared_ptr<NetworkAction> GetAction(ActionId id) const;
    /// Every registered action, in the order of registration.
    const std::vector<std::shared_ptr<NetworkAction>>& Actions() const { return actions_list; }
    /// Runs a received action if the sender may ask for it, and says whether it ran.
    bool ReceiveAction(uint64_t sender, ActionId id, engine::BufferReader& reader);
    void SendActionServer(ActionId id, const PayloadWriter& payload, DeliveryMode mode) const;
    void SendActionClients(ActionId id, const PayloadWriter& payload, DeliveryMode mode) const;

    uint64_t NetworkId() const;
    uint16_t BehaviourId() const;

    // The network manager's; false or none without one.
    static bool IsConnected();
    static bool IsOnline();
    static NetworkMessaging* Messaging();

    static NetworkActionHandler* GetHandler(uint64_t network_id, uint16_t behaviour_id);
    static void ClearAll();

private:
    using HandlerList = std::vector<NetworkActionHandler*>;

    auto Bind(auto callback) { return action_callbacks::Bind(netbehaviour, callback); }

    template <class Kind>
    void Add(ActionId id, auto callback, DeliveryMode mode, Target to) {
        auto action = std::make_shared<Kind>();
        action->callback = std::move(callback);
        Append(std::move(action), id, mode, to);
    }

    template <class Kind>
    void TriggerAs(ActionId id, const auto&... payload) {
        const auto action = std::dynamic_pointer_cast<Kind>(GetAction(id));
        if (action) action->TriggerAction(*this, payload...);
    }

    void Append(std::shared_ptr<NetworkAction> action, ActionId id, DeliveryMode mode, Target to);
    void AddHandler();
    void RemoveHandler();
    engine::BufferWriter BuildMessage(ActionId id, const PayloadWriter& payload,
                                      DeliveryMode mode) const;

    SNetworkBehaviour* netbehaviour;
    std::vector<std::shared_ptr<NetworkAction>> actions_list;
    /// The device's list of handlers without a component, while this is one of them.
    std::shared_ptr<HandlerList> entered_in;
};

}  // namespace Tarnwire
