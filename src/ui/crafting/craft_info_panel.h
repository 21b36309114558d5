#pragma once

#include <vector>

#include "ui/toolkit/ui_panel.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Thistlewake {

class CraftData;
class ItemSlot;
class PlayerCharacter;
class PlayerUI;

/// One recipe: what it makes, what it costs, with whatever is lacking in red, and its button.
class CraftInfoPanel : public UIPanel {
public:
    engine::Ref<ItemSlot> slot;
    engine::Ref<engine::Text> title, desc;
    engine::Ref<engine::Button> craft_btn;
    std::vector<engine::Ref<ItemSlot>> craft_slots;

    void Describe(engine::Fields& fields) override;

    static CraftInfoPanel* Get() { return engine::Instance<CraftInfoPanel>(); }

    void ShowData(const CraftData& craftable);
    void Hide(bool instant = false) override;
    void RefreshPanel();
    void OnClickCraft();

    const CraftData* GetData() const { return data; }
    PlayerUI* GetParentUI() const;
    PlayerCharacter* GetPlayer() const;

private:
    void OnCreate() override;
    void OnFrame() override;
    void ShowCosts(const PlayerCharacter& player);

    const CraftData* data = nullptr;
    float update_timer = 0;
};

}  // namespace Thistlewake
