/*
 * Switches the model off while this device's player is within the zone by x and z, at whatever
 * height, and on when no player exists.
 */
#include "world/village/roof.h"

#include "player/player_character.h"
#include "world/environment/zone.h"

namespace Thistlewake {

REGISTER_TYPE(Roof);

void Roof::Describe(engine::Fields& fields) {
    fields("model", model);
}

void Roof::OnCreate() {
    indoors = Require<Zone>();
}

void Roof::OnFrame() {
    const PlayerCharacter* player = PlayerCharacter::GetSelf();
    model->SetActive(!player || !indoors->IsInsideXZ(player->Position()));
}

}  // namespace Thistlewake
