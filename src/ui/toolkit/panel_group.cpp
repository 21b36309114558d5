/*
 * Gathers panels when created and listens to each one's onShow, so that showing one hides the
 * others.
 */
#include "ui/toolkit/panel_group.h"

#include "ui/toolkit/ui_panel.h"

namespace Thistlewake {

REGISTER_TYPE(PanelGroup);

void PanelGroup::Describe(engine::Fields& fields) {
    fields("others", others);
}

void PanelGroup::OnCreate() {
    members = others;
    for (const engine::SceneObject* child : Object().Children()) {
        if (auto* panel = child->Find<UIPanel>()) members.emplace_back(panel);
    }
    for (UIPanel* panel : members) {
        panel->onShow.Subscribe(*this, [this, panel] { HideAllBut(*panel); });
    }
}

void PanelGroup::HideAllBut(const UIPanel& shown) {
    for (UIPanel* panel : members) {
        // SetVisible skips panels already hidden, and hiding raises onHide, not onShow, so this
        // does not set itself off again.
        if (panel && panel != &shown) panel->SetVisible(false);
    }
}

}  // namespace Thistlewake
