#pragma once

#include "engine/scene/component.h"

namespace engine {
class SpriteRenderer;
class Text;
}  // namespace engine

// Hints in the world at what the item in the player's hand could be used on.
namespace Thistlewake {

class ItemData;
class ItemSlot;
class Selectable;

/// An item's icon, with the title of an action beside it.
class ItemHint : public engine::Component {
public:
    engine::Ref<engine::SceneObject> icon_group;
    engine::Ref<engine::SpriteRenderer> icon;
    engine::Ref<engine::Text> title;

    void Describe(engine::Fields& fields) override;

protected:
    void OnCreate() override;
    void PlaceAt(engine::Vec3 pos);
};

/// A hint that follows the pointer, and names what the item would do to the object there.
class PointerHint : public ItemHint {
public:
    float refresh_rate = 0.2f;  ///< Seconds between looks for the slot and the object.

    void Describe(engine::Fields& fields) override;

protected:
    void Show(engine::Vec3 pos, ItemSlot* (*find_slot)(), bool needs_use_range);

private:
    engine::Ref<ItemSlot> current_slot;
    engine::Ref<Selectable> current_select;
    float timer = 0;
};

/// For the item that is being dragged.
class ItemDragFX : public PointerHint {
public:
    static ItemDragFX* Get() { return engine::Instance<ItemDragFX>(); }

private:
    void OnCreate() override;
    void OnFrame() override;
};

/// For the item that is selected, where there is a mouse.
class ItemSelectedFX : public PointerHint {
public:
    static ItemSelectedFX* Get() { return engine::Instance<ItemSelectedFX>(); }

private:
    void OnCreate() override;
    void OnFrame() override;
};

/// Floats over one object while the selected item could act on it.
class ItemMergeFX : public ItemHint {
public:
    engine::Ref<Selectable> target;

private:
    void OnCreate() override;
    void OnFrame() override;
};

/// Gives a merge hint to the objects that suit the selected item, for as long as it is selected.
/// A standing hint on every tree and rock would cost each frame more than the rest of the game.
class MergeHints : public engine::Component {
public:
    /// Makes the scene's one, unless there is a mouse to point with.
    static void Prepare();

private:
    void OnFrame() override;
    void AddHints();

    const ItemData* selected = nullptr;
    double next_look = 0;
};

}  // namespace Thistlewake
