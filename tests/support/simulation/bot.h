#pragma once

#include <functional>
#include <string>

#include "engine/base/random.h"
#include "engine/scene/component.h"

namespace Thistlewake {
class CraftData;
class PlayerCharacter;
class Selectable;
}  // namespace Thistlewake

namespace test {

class Device;
class Ledger;

/// Plays one avatar by errands chosen at random. It goes by what its own device believes, and asks
/// for things as a tap or a panel would. Every call is for that device.
class Bot {
public:
    Bot(std::uint64_t seed, Device& host, Ledger& ledger)
        : random(seed), host(host), ledger(ledger) {}

    /// Several times a second.
    void Think();
    /// Gives up the errand and stands still.
    void Rest();
    /// Before the device is restarted.
    void Forget() { errand = {}; }

private:
    using Avatar = Thistlewake::PlayerCharacter;
    /// Does the next bit, and tells whether it is finished. Empty when there is nothing to do.
    using Errand = std::function<bool(Avatar&)>;

    Errand Choose(Avatar& me);
    Errand Wander(Avatar& me);
    Errand Take(Avatar& me);
    Errand Gather(Avatar& me);
    Errand Fight(Avatar& me);
    Errand Rummage(Avatar& me);
    Errand Craft(Avatar& me);
    Errand Build(Avatar& me);
    Errand Share(Avatar& me);
    Errand Trade(Avatar& me);

    /// Walks up to `place`, and goes on with `then`.
    static Errand Visit(Avatar& me, Thistlewake::Selectable& place, Errand then);
    /// The same for wherever the recipe has to be made.
    static Errand VisitWorkplace(Avatar& me, const Thistlewake::CraftData& recipe, Errand then);
    /// One of the few nearest, so that neighbours often go for the same.
    Thistlewake::Selectable* PickNear(const Avatar& me, float range,
                                      const std::function<bool(Thistlewake::Selectable&)>& fits);
    bool Chance(float share) { return random.Value() < share; }

    engine::Random random;
    Device& host;
    Ledger& ledger;
    Errand errand;
    engine::Ref<Avatar> errand_runner;
    double deadline = 0;
};

}  // namespace test
