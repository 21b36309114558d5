/*
 * Keeps the registered actions of one handler, packs them into messages, and finds and runs the
 * action that a message asks for. The first registration makes the handler reachable, through its
 * component if it has one, otherwise through a list of loose handlers. A message starts with the
 * network and behaviour ids that GetHandler takes to find the handler on the receiving side, and
 * ReceiveAction checks the sender before it runs the callback. Clear drops the actions and
 * withdraws the handler from lookup.
 */
#include "net/actions/network_action_handler.h"

#include "net/message_names.h"
#include "net/objects/network_spawner.h"
#include "net/objects/s_network_behaviour.h"
#include "net/the_network.h"

namespace Tarnwire {
namespace {

/// A handler with a component is found through its spawned object; the others are listed here.
struct LooseHandlers {
    // Shared, because each listed handler holds it too and can still take itself out after this
    // struct is gone.
    std::shared_ptr<std::vector<NetworkActionHandler*>> list =
        std::make_shared<std::vector<NetworkActionHandler*>>();
};

}  // namespace

void NetworkActionHandler::Clear() {
    actions_list.clear();
    RemoveHandler();
}

std::shared_ptr<NetworkAction> NetworkActionHandler::GetAction(ActionId id) const {
    for (const auto& action : actions_list) {
        // Only the 16-bit value counts, so the number 5 and an enumeration value of 5 name the
        // same action.
        if (action->type == id.value) return action;
    }
    return nullptr;
}

bool NetworkActionHandler::ReceiveAction(uint64_t sender, ActionId id,
                                         engine::BufferReader& reader) {
    const std::shared_ptr<NetworkAction> action = GetAction(id);
    if (!action) return false;
    // If client 7 owns the object, its request passes at once, while one from client 8 needs an
    // admits that accepts the payload.
    const bool may_ask = NetworkAction::HasAuthority(netbehaviour, sender) ||
                         (action->admits && action->admits(sender, reader));
    if (!may_ask) return false;
    // No honest client sends a refresh, and a forged one would overwrite the server's own records.
    if (sender != kServerId && !action->IsTargetServer()) return false;
    action->RunAction(reader);
    return true;
}

void NetworkActionHandler::SendActionServer(ActionId id, const PayloadWriter& payload,
                                            DeliveryMode mode) const {
    // Offline the message is dropped without an error, and a local run in TriggerAction still goes
    // ahead.
    if (!IsConnected() || !IsOnline()) return;
    Messaging()->SendBuffer(kActionMsg, kServerId, BuildMessage(id, payload, mode), mode);
}

void NetworkActionHandler::SendActionClients(ActionId id, const PayloadWriter& payload,
                                             DeliveryMode mode) const {
    if (!IsConnected() || !IsOnline()) return;
    Messaging()->SendBufferAll(kActionMsg, BuildMessage(id, payload, mode), mode);
}

bool NetworkActionHandler::IsConnected() {
    return TheNetwork::Get() && TheNetwork::Get()->IsConnected();
}

bool NetworkActionHandler::IsOnline() {
    return TheNetwork::Get() && TheNetwork::Get()->online;
}

NetworkMessaging* NetworkActionHandler::Messaging() {
    return NetworkMessaging::Get();
}

uint64_t NetworkActionHandler::NetworkId() const {
    return netbehaviour ? netbehaviour->NetworkId() : 0;
}

uint16_t NetworkActionHandler::BehaviourId() const {
    return netbehaviour ? netbehaviour->BehaviourId() : 0;
}

NetworkActionHandler* NetworkActionHandler::GetHandler(uint64_t network_id, uint16_t behaviour_id) {
    if (network_id == 0) {
        // The ids 0 and 0 are what a handler without a component writes in its header. They reach
        // the handler that was listed first; 0 with behaviour 3 finds none.
        const HandlerList& loose = *engine::Local<LooseHandlers>().list;
        return behaviour_id == 0 && !loose.empty() ? loose.front() : nullptr;
    }
    const NetworkSpawner* spawner = NetworkSpawner::Get();
    const auto* component =
        spawner ? spawner->GetSpawnedBehaviour(network_id, behaviour_id) : nullptr;
    return component ? component->action_handler : nullptr;
}

void NetworkActionHandler::ClearAll() {
    // Clear makes each handler erase itself from this list, which is what ends the loop.
    const HandlerList& loose = *engine::Local<LooseHandlers>().list;
    while (!loose.empty()) loose.back()->Clear();
    for (const SNetworkObject& object : SNetworkObject::GetAll()) {
        for (const auto& component : object.Behaviours()) {
            if (component && component->action_handler) component->action_handler->Clear();
        }
    }
}

void NetworkActionHandler::Append(std::shared_ptr<NetworkAction> action, ActionId id,
                                  DeliveryMode mode, Target to) {
    action->type = id.value;
    action->delivery = mode;
    action->target = to;
    actions_list.push_back(std::move(action));
    AddHandler();
}

void NetworkActionHandler::AddHandler() {
    if (netbehaviour) {
        netbehaviour->action_handler = this;
    } else if (!entered_in) {
        entered_in = engine::Local<LooseHandlers>().list;
        entered_in->push_back(this);
    }
}

void NetworkActionHandler::RemoveHandler() {
    // If another handler has since registered for the same component, the slot is its own and
    // stays.
    if (netbehaviour && netbehaviour->action_handler == this)
        netbehaviour->action_handler = nullptr;
    // The exchange leaves entered_in empty, so a second Clear does nothing and a later
    // registration can list the handler again.
    if (entered_in) std::erase(*std::exchange(entered_in, nullptr), this);
}

engine::BufferWriter NetworkActionHandler::BuildMessage(ActionId id, const PayloadWriter& payload,
                                                        DeliveryMode mode) const {
    engine::BufferWriter writer(kInitialMsgSize, kMsgSize);
    engine::WriteRecord(writer, NetworkActionHeader{NetworkId(), BehaviourId(), id.value, mode});
    payload(writer);
    return writer;
}

}  // namespace Tarnwire
