#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "support/game.h"
#include "support/simulation/bot.h"
#include "support/simulation/ledger.h"

namespace test {

/// 5% loss, and 50 to 200 ms each way.
inline constexpr engine::LinkConditions kWeakLink{.loss = 0.05f, .delay = 0.05, .jitter = 0.15};

/// A host and its guests, all bots, in the shipped scenes. Everything follows from the seed.
/// The bots play on through whatever else happens, and rest only for a `Check`.
class Simulation {
public:
    using Faults = std::vector<std::string>;

    explicit Simulation(int seed, int guests = 7);

    /// Plays with departures, saves, journeys and checks at random, up to the first failed check.
    Faults Run(double minutes);

    void Play(double seconds);
    /// A guest quits, or else its device dies, and it joins again after `seconds`.
    void SendAway(int guest, bool crash, double seconds);
    /// Everyone goes to the other scene.
    void Travel();
    /// The host saves; the file must hold what the ledger says.
    void Save();
    /// Lets things go quiet. Gives what the peers then still disagree on, what the ledger misses,
    /// and the errors that were logged.
    Faults Check();

    /// How often each kind of deed has succeeded.
    std::string Summary() const;
    /// The kinds of deed that never succeeded, and the players who achieved nothing.
    Faults FindIdleness() const;

    Device& Host() { return seats.front().device; }
    Device& Guest(int number) { return seats[number].device; }

private:
    struct Seat {
        Device& device;
        Bot bot;
        double away_until = 0;  ///< 0 while present.
    };

    void Step();
    void ForEachBot(void (Bot::*call)());
    void Readmit(int guest);
    void Furnish();
    void Equip();
    bool IsSettled();
    std::set<std::string> FindLastingDisagreements();

    // Ahead of the game, whose objects hold its subscriptions.
    Ledger ledger;

public:
    Game game;

private:
    engine::Random random;
    std::deque<Seat> seats;
    Faults faults;
    std::string scene;
    std::set<std::string> furnished;
    bool resting = false;
    int frames = 0;
};

}  // namespace test
