#pragma once

#include <algorithm>
#include <map>
#include <string>

#include "core/data/item_types.h"
#include "ui/toolkit/ui_panel.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Thistlewake {

/// A title over a text or a picture, shown until it is acknowledged.
class TextPanel : public UIPanel {
public:
    int panel_id = 0;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> desc;    ///< May be none.
    engine::Ref<engine::Image> image;  ///< May be none.

    void Describe(engine::Fields& fields) override;

    void ShowPanel(const std::string& heading, const std::string& text);
    void ShowPanel(const std::string& heading, const engine::Sprite* sprite);
    void ClickOK() { Hide(); }

private:
    void Present(const std::string& heading, const std::string& text, const engine::Sprite* sprite);
};

/// Gives each kind of text panel a registry of its own. The latest panel of an id holds it.
template <class Kind>
class RegisteredTextPanel : public TextPanel {
public:
    static Kind* Get(int id = 0) {
        const auto entry = Panels().find(id);
        return entry == Panels().end() ? nullptr : entry->second.Get();
    }
    static bool IsAnyVisible() {
        return std::ranges::any_of(
            Panels(), [](const auto& entry) { return entry.second && entry.second->IsVisible(); });
    }

private:
    static auto& Panels() { return engine::Local<std::map<int, engine::Ref<Kind>>>(); }

    void OnCreate() override {
        TextPanel::OnCreate();
        Panels()[panel_id] = static_cast<Kind*>(this);
    }
    void OnEnd() override { Panels().erase(panel_id); }
};

/// Signs, notes and pictures.
class ReadPanel : public RegisteredTextPanel<ReadPanel> {};

// What a piece of equipment is good for, by where it is worn.
class ReadEquipHand : public RegisteredTextPanel<ReadEquipHand> {};
class ReadEquipShield : public RegisteredTextPanel<ReadEquipShield> {};
class ReadEquipHead : public RegisteredTextPanel<ReadEquipHead> {};
class ReadEquipBody : public RegisteredTextPanel<ReadEquipBody> {};
class ReadEquipFeet : public RegisteredTextPanel<ReadEquipFeet> {};
class ReadEquipBackpack : public RegisteredTextPanel<ReadEquipBackpack> {};
class ReadGemRed : public RegisteredTextPanel<ReadGemRed> {};
class ReadGemGreen : public RegisteredTextPanel<ReadGemGreen> {};
class ReadGemYellow : public RegisteredTextPanel<ReadGemYellow> {};
class ReadGemBlue : public RegisteredTextPanel<ReadGemBlue> {};

/// The one of those ten that describes items of that slot, or none.
TextPanel* FindItemInfoPanel(EquipSlot slot);

}  // namespace Thistlewake
