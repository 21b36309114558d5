/*
 * Registers the aura type and describes its effect and range to the engine.
 */
#include "world/stations/bonus_aura.h"

#include "core/data/bonus_effect_data.h"

namespace Thistlewake {

REGISTER_TYPE(BonusAura);

void BonusAura::Describe(engine::Fields& fields) {
    fields("effect", effect);
    fields("range", range);
}

}  // namespace Thistlewake
