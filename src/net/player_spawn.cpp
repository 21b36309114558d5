/*
 * Registers spawn points as they attach, finds one by its id and picks a place around it.
 */
#include "net/player_spawn.h"

namespace Tarnwire {

REGISTER_TYPE(PlayerSpawn);

void PlayerSpawn::Describe(engine::Fields& fields) {
    fields("id", id);
    fields("radius", radius);
}

void PlayerSpawn::OnAttach() {
    engine::Live<PlayerSpawn>().Add(*this);
}

engine::Vec3 PlayerSpawn::GetRandomPosition() const {
    constexpr float kSmallestRadius = 0.01f;
    // A radius of 0.01 or less, negative ones included, gives the exact spawn point instead of a
    // random one.
    return radius > kSmallestRadius ? Position() + engine::Rng().InCircle(radius) : Position();
}

PlayerSpawn* PlayerSpawn::Get(std::string_view id) {
    return engine::Live<PlayerSpawn>().Find(
        [&](const PlayerSpawn& spawn) { return spawn.id == id; });
}

}  // namespace Tarnwire
