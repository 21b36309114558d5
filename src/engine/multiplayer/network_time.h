#pragma once

#include <cmath>

namespace engine {

inline constexpr int kNetworkTickRate = 30;

/// A moment of a network game, counted from its server's start.
struct NetworkTime {
    double seconds = 0;

    int Tick() const { return static_cast<int>(std::floor(seconds * kNetworkTickRate)); }
    NetworkTime TicksAgo(int ticks) const { return {seconds - double(ticks) / kNetworkTickRate}; }
};

/// A peer's view of the server's clock. On the server both of its times are the same.
class NetworkClock {
public:
    void Advance(double seconds);
    /// Client: the server read `server_seconds` off its clock in answer to a question asked when
    /// Elapsed() was `asked_at`. Small errors are made up for gradually, so that time never jumps.
    void Synchronize(double server_seconds, double asked_at);

    /// Seconds since this peer started, by its own clock.
    double Elapsed() const { return elapsed; }
    /// The server's moment up to which its messages can be expected to have arrived.
    NetworkTime ServerTime() const { return {elapsed + offset - margin}; }
    /// The server's moment at which a message sent now will arrive.
    NetworkTime LocalTime() const { return {elapsed + offset + round_trip}; }

private:
    double elapsed = 0;
    double offset = 0;  ///< from `elapsed` to the time stamp of a message just arriving
    double wanted_offset = 0;
    double round_trip = 0;
    double margin = 0;
    bool synchronized = false;
};

}  // namespace engine
