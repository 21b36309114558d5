/*
 * Starts the character's sleep on a construction, and does nothing on other objects.
 */
#include "world/actions/action_sleep.h"

#include "player/player_character.h"
#include "world/building/construction.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

REGISTER_TYPE(ActionSleep);

void ActionSleep::Describe(engine::Fields& fields) {
    SAction::Describe(fields);
    fields("sleep_hp_hour", sleep_hp_hour);
    fields("sleep_hunger_hour", sleep_hunger_hour);
    fields("sleep_thirst_hour", sleep_thirst_hour);
    fields("sleep_hapiness_hour", sleep_hapiness_hour);
}

void ActionSleep::DoAction(PlayerCharacter& character, Selectable& select) const {
    // The action passes itself along because it holds the hourly rates for health, hunger, thirst
    // and happiness.
    if (select.Find<Construction>()) character.Sleep(this);
}

}  // namespace Thistlewake
