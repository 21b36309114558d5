#pragma once

#include <string>

#include "core/data/s_data.h"

namespace Thistlewake {

class ItemData;

/// A chance of getting some of an item.
class LootData : public SData {
public:
    const ItemData* item = nullptr;
    int quantity = 1;
    float probability = 1;
    std::string description;

    void Describe(engine::Fields& fields) override;
};

}  // namespace Thistlewake
