#pragma once

#include <string>

#include "engine/widgets/pointer.h"

namespace engine {
class Canvas;
class Sprite;
class Widget;
}  // namespace engine

namespace Thistlewake {

class Craftable;
class CraftData;
class ItemSlot;
class Selectable;

enum class TooltipTargetType {
    Automatic = 0,  ///< The words come from the data of what is shown.
    Custom = 10,
};
ENGINE_ENUM(TooltipTargetType, Automatic, Custom)

/// Something that fills the tooltip. None does so in mobile mode.
class TooltipSource : public engine::Component {
public:
    TooltipTargetType type = TooltipTargetType::Automatic;
    std::string title;
    const engine::Sprite* icon = nullptr;
    int text_size = 22;
    int width = 400;
    int height = 200;

    void Describe(engine::Fields& fields) override;

    void SetTooltip(Selectable* target, const std::string& heading, const std::string& text,
                    const engine::Sprite* picture) const;
    void SetTooltip(Selectable* target, const CraftData* data) const;

protected:
    static bool AreTooltipsOn();
};

/// Describes a world object once the mouse has come to rest on it.
class TooltipTarget : public TooltipSource {
public:
    std::string text;

    void Describe(engine::Fields& fields) override;

private:
    void OnCreate() override;
    void OnFrame() override;

    engine::Ref<Selectable> select;
    engine::Ref<Craftable> craftable;  ///< A construction, plant, item or creature.
};

/// Describes a widget, or the item in the slot beside it, once the mouse has stayed on it.
class TooltipTargetUI : public TooltipSource, public engine::PointerHandler {
public:
    std::string desc;
    float delay = 0.5f;  ///< Seconds.

    void Describe(engine::Fields& fields) override;

    void SetTooltip(const std::string& heading, const std::string& text,
                    const engine::Sprite* picture) const {
        TooltipSource::SetTooltip(nullptr, heading, text, picture);
    }
    void SetTooltip(const CraftData* data) const { TooltipSource::SetTooltip(nullptr, data); }

    engine::Canvas* GetCanvas() const;
    /// The canvas's rectangle; none for one that simply covers the screen.
    engine::Widget* GetRect() const;
    bool IsHover() const { return hover; }

private:
    void OnCreate() override;
    void OnFrame() override;
    void OnDeactivate() override { SetHover(false); }

    bool Takes(engine::Gesture) const override { return false; }
    void OnPointerEnter(const engine::PointerEvent&) override { SetHover(true); }
    void OnPointerExit(const engine::PointerEvent&) override { SetHover(false); }
    void SetHover(bool on);

    engine::Ref<ItemSlot> slot;
    float timer = 0;
    bool hover = false;
};

}  // namespace Thistlewake
