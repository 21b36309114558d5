#pragma once

#include <cstdint>

namespace engine {

/// What a message is promised on its way. The three reliable modes share one ordered channel.
enum class DeliveryMode : uint16_t {
    Unreliable = 0,
    UnreliableSequenced = 1,  ///< may be lost, but never arrives after a later one
    Reliable = 2,
    ReliableSequenced = 3,
    ReliableFragmentedSequenced = 4,
};

constexpr bool IsValid(DeliveryMode mode) {
    return mode <= DeliveryMode::ReliableFragmentedSequenced;
}

constexpr bool IsReliable(DeliveryMode mode) {
    return mode >= DeliveryMode::Reliable;
}

}  // namespace engine
