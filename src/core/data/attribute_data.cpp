/*
 * Ties the fields of AttributeData to their names in the data.
 */
#include "core/data/attribute_data.h"

namespace Thistlewake {

REGISTER_TYPE(AttributeData);

void AttributeData::Describe(engine::Fields& fields) {
    fields("type", type);
    fields("title", title);
    fields("start_value", start_value);
    fields("max_value", max_value);
    // With the defaults, 100 at the start and -100 an hour, the attribute runs out in one game
    // hour.
    fields("value_per_hour", value_per_hour);
    fields("deplete_hp_loss", deplete_hp_loss);
    fields("deplete_move_mult", deplete_move_mult);
    fields("deplete_attack_mult", deplete_attack_mult);
}

}  // namespace Thistlewake
