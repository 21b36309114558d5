#pragma once

#include <string>

#include "engine/scene/component.h"

namespace Thistlewake {

class ItemData;
class UniqueID;

/// A pile of one kind of item, which players add to and animals eat from.
class ItemStack : public engine::Component {
public:
    const ItemData* item = nullptr;
    int item_start = 0;
    int item_max = 20;                           ///< A player can add to it while it holds fewer.
    engine::Ref<engine::SceneObject> item_mesh;  ///< Shown unless it is empty.

    void Describe(engine::Fields& fields) override;

    int GetItemCount() const;
    void AddItem(int value);
    void RemoveItem(int value);

    const std::string& GetUID() const;
    std::string GetCountUID() const { return GetUID() + "_count"; }

    static ItemStack* GetNearest(engine::Vec3 pos, float range = 999) {
        return GetAll().Nearest(pos, range);
    }
    static const engine::LiveList<ItemStack>& GetAll() { return engine::Live<ItemStack>(); }

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;
    void Collapse();

    engine::Ref<UniqueID> unique_id;
};

}  // namespace Thistlewake
