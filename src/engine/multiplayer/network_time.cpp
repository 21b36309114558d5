#include "engine/multiplayer/network_time.h"

#include <algorithm>

namespace engine {
namespace {

/// A client stays this far behind, so that a message a little late is still in time.
constexpr double kJitterMargin = 1.0 / kNetworkTickRate;
/// The most by which a client's clock runs fast or slow while it makes up an error.
constexpr double kSlewRate = 0.05;
/// An error this large is corrected at once.
constexpr double kSnapError = 0.5;
/// The weight of a new measurement against the earlier ones.
constexpr double kSmoothing = 0.25;

}  // namespace

void NetworkClock::Advance(double seconds) {
    elapsed += seconds;
    const double most = seconds * kSlewRate;
    offset += std::clamp(wanted_offset - offset, -most, most);
}

void NetworkClock::Synchronize(double server_seconds, double asked_at) {
    const double measured_offset = server_seconds - elapsed;
    const double measured_trip = std::max(elapsed - asked_at, 0.0);
    if (!synchronized || std::abs(measured_offset - offset) > kSnapError) {
        offset = wanted_offset = measured_offset;
        round_trip = measured_trip;
    } else {
        wanted_offset = std::lerp(wanted_offset, measured_offset, kSmoothing);
        round_trip = std::lerp(round_trip, measured_trip, kSmoothing);
    }
    margin = kJitterMargin;
    synchronized = true;
}

}  // namespace engine
