#pragma once

#include <string>

#include "core/data/attribute_types.h"
#include "engine/assets/asset.h"

namespace Thistlewake {

class GroupData;

/// A bonus given by equipment, food or an aura.
class BonusEffectData : public engine::Asset {
public:
    std::string effect_id;
    BonusType type = BonusType::None;
    const GroupData* target = nullptr;  ///< When set, the bonus holds against this group only.
    float value = 0;
    std::string description;

    void Describe(engine::Fields& fields) override;

    /// The bonus that changes an attribute over time.
    static BonusType GetAttributeBonusType(AttributeType attribute);
    /// The bonus that raises an attribute's maximum.
    static BonusType GetAttributeMaxBonusType(AttributeType attribute);
};

}  // namespace Thistlewake
