/*
 * Registers the component type, whose behaviour is all in its header.
 */
#include "world/effects/spawn_fx.h"

namespace Thistlewake {

REGISTER_TYPE(SpawnFX);

}  // namespace Thistlewake
