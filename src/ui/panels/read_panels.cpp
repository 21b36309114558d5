/*
 * Fills and shows the panels that put a title over a text or a picture. Both ShowPanel overloads
 * go through Present, which writes the widgets first and shows the panel last. FindItemInfoPanel
 * picks the panel for an equipment slot, using the registry that each kind of panel has of its
 * own.
 */
#include "ui/panels/read_panels.h"

#include "engine/widgets/graphic.h"

namespace Thistlewake {

REGISTER_TYPE(ReadPanel);
REGISTER_TYPE(ReadEquipHand);
REGISTER_TYPE(ReadEquipShield);
REGISTER_TYPE(ReadEquipHead);
REGISTER_TYPE(ReadEquipBody);
REGISTER_TYPE(ReadEquipFeet);
REGISTER_TYPE(ReadEquipBackpack);
REGISTER_TYPE(ReadGemRed);
REGISTER_TYPE(ReadGemGreen);
REGISTER_TYPE(ReadGemYellow);
REGISTER_TYPE(ReadGemBlue);

void TextPanel::Describe(engine::Fields& fields) {
    UIPanel::Describe(fields);
    fields("panel_id", panel_id);
    fields("title", title);
    fields("desc", desc);
    fields("image", image);
    fields.Operation("ClickOK", this, &TextPanel::ClickOK);
}

void TextPanel::ShowPanel(const std::string& heading, const std::string& text) {
    Present(heading, text, nullptr);
}

void TextPanel::ShowPanel(const std::string& heading, const engine::Sprite* sprite) {
    Present(heading, "", sprite);
}

// Needs a title widget. The part that a caller leaves out is overwritten too, with an empty text
// or a null sprite, so a panel that is used again doesn't keep the last note or picture.
void TextPanel::Present(const std::string& heading, const std::string& text,
                        const engine::Sprite* sprite) {
    title->text = heading;
    if (desc) desc->text = text;
    if (image) {
        image->sprite = sprite;
        // The whole object, so that it leaves no gap in the layout.
        image->Object().SetActive(sprite != nullptr);
    }
    Show();
}

// Get() is called without an id, so this finds only panels registered under id 0. A slot whose
// panel isn't there gives null, just like a slot outside the ten.
TextPanel* FindItemInfoPanel(EquipSlot slot) {
    switch (slot) {
        case EquipSlot::Hand: return ReadEquipHand::Get();
        case EquipSlot::Shield: return ReadEquipShield::Get();
        case EquipSlot::Head: return ReadEquipHead::Get();
        case EquipSlot::Body: return ReadEquipBody::Get();
        case EquipSlot::Feet: return ReadEquipFeet::Get();
        case EquipSlot::Backpack: return ReadEquipBackpack::Get();
        case EquipSlot::GemRed: return ReadGemRed::Get();
        case EquipSlot::GemGreen: return ReadGemGreen::Get();
        case EquipSlot::GemYellow: return ReadGemYellow::Get();
        case EquipSlot::GemBlue: return ReadGemBlue::Get();
        default: return nullptr;
    }
}

}  // namespace Thistlewake
