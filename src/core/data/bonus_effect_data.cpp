/*
 * Describes a bonus to the engine and maps an attribute to the bonuses that affect it. The two
 * lookups are static and depend on their argument alone, and both answer None for an attribute
 * without such a bonus.
 */
#include "core/data/bonus_effect_data.h"

#include "core/data/group_data.h"

namespace Thistlewake {

REGISTER_TYPE(BonusEffectData);

void BonusEffectData::Describe(engine::Fields& fields) {
    fields("effect_id", effect_id);
    fields("type", type);
    fields("target", target);
    fields("value", value);
    fields("description", description);
}

BonusType BonusEffectData::GetAttributeBonusType(AttributeType attribute) {
    switch (attribute) {
        case AttributeType::Health: return BonusType::HealthUp;
        case AttributeType::Energy: return BonusType::EnergyUp;
        case AttributeType::Happiness: return BonusType::HappyUp;
        case AttributeType::Hunger: return BonusType::HungerUp;
        case AttributeType::Thirst: return BonusType::ThirstUp;
        // Heat breaks the pattern: it has no bonus of the Up kind and is paired with ColdResist.
        case AttributeType::Heat: return BonusType::ColdResist;
        // Attribute5 to Attribute9 end here, as does None.
        default: return BonusType::None;
    }
}

BonusType BonusEffectData::GetAttributeMaxBonusType(AttributeType attribute) {
    switch (attribute) {
        case AttributeType::Health: return BonusType::HealthMax;
        case AttributeType::Energy: return BonusType::EnergyMax;
        case AttributeType::Happiness: return BonusType::HappyMax;
        case AttributeType::Hunger: return BonusType::HungerMax;
        case AttributeType::Thirst: return BonusType::ThirstMax;
        // Heat ends here too, so it has an hourly bonus but none for its maximum.
        default: return BonusType::None;
    }
}

}  // namespace Thistlewake
