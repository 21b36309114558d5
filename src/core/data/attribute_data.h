#pragma once

#include <string>

#include "core/data/attribute_types.h"
#include "engine/assets/asset.h"

namespace Thistlewake {

/// One of a player's needs, such as hunger. Rates are signed, and per game hour.
class AttributeData : public engine::Asset {
public:
    AttributeType type = AttributeType::None;
    std::string title;
    float start_value = 100;
    float max_value = 100;
    float value_per_hour = -100;

    // While the attribute is at zero
    float deplete_hp_loss = -100;
    float deplete_move_mult = 1;
    float deplete_attack_mult = 1;

    void Describe(engine::Fields& fields) override;
};

}  // namespace Thistlewake
