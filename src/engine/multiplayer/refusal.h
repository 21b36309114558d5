#pragma once

#include <cstdint>

/// The word that goes with a server's hang-up on a connection that it does not let in, so that the
/// client can say why. 0 is a hang-up without a word; a game numbers its own from kFirstOfGame.
namespace engine::refusal {

inline constexpr uint32_t kBusy = 1;       ///< too many connections wait to be let in
inline constexpr uint32_t kOversized = 2;  ///< the hello is larger than a server takes
inline constexpr uint32_t kSilent = 3;     ///< no hello came in time
inline constexpr uint32_t kFirstOfGame = 16;

}  // namespace engine::refusal
