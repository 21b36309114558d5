#pragma once

#include "core/save/inventory_data.h"
#include "engine/scene/component.h"

namespace engine {
class SpriteRenderer;
}

namespace Thistlewake {

class ItemData;

/// An item's icon that flies from where the item was taken to its slot on the screen.
class ItemTakeFX : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> icon;
    float fx_speed = 10;

    void Describe(engine::Fields& fields) override;

    void SetItem(const ItemData& item, InventoryType inventory, int slot);

    static void DoTakeFX(engine::Vec3 pos, const ItemData* item, InventoryType inventory,
                         int target_slot);

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;

    void MoveToward(engine::Vec3 target);

    engine::Vec3 start_pos;
    engine::Vec3 start_scale;
    InventoryType inventory_target{};
    int slot_target = -1;
    float timer = 0;
};

}  // namespace Thistlewake
