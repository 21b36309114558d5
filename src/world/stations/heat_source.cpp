/*
 * Registers the heat source type and names the fields that tune its warmth.
 */
#include "world/stations/heat_source.h"

namespace Thistlewake {

REGISTER_TYPE(HeatSource);

void HeatSource::Describe(engine::Fields& fields) {
    fields("heat", heat);
    fields("heat_weight", heat_weight);
    fields("heat_range", heat_range);
}

}  // namespace Thistlewake
