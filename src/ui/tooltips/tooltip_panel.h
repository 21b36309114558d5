#pragma once

#include <string>

#include "ui/toolkit/ui_panel.h"

namespace engine {
class Image;
class Sprite;
class Text;
class Widget;
}  // namespace engine

namespace Thistlewake {

class CraftData;
class Selectable;

/// The box beside the mouse that says what is under it. About a world object it stays until the
/// mouse moves; without one, only for as long as it is set anew in every frame.
class TooltipPanel : public UIPanel {
public:
    // Each may be none.
    engine::Ref<engine::Widget> box;
    engine::Ref<engine::SceneObject> icon_group, text_only_group;  ///< One of them is shown.
    engine::Ref<engine::Text> title, desc, title2, desc2;
    engine::Ref<engine::Image> icon;

    void Describe(engine::Fields& fields) override;

    static TooltipPanel* Get() { return engine::Instance<TooltipPanel>(); }

    /// Without data nothing changes.
    void Set(Selectable* about, const CraftData* data);
    void Set(const CraftData* data) { Set(nullptr, data); }
    void Set(Selectable* about, const std::string& atitle, const std::string& adesc,
             const engine::Sprite* aicon);
    void Set(const std::string& atitle, const std::string& adesc, const engine::Sprite* aicon) {
        Set(nullptr, atitle, adesc, aicon);
    }
    /// `text` is the size of the description's letters.
    void SetSize(int width, int height, int text);
    void ResetSize() { SetSize(start_width, start_height, start_text_size); }
    void Hide(bool instant = false) override;

    Selectable* GetTarget() const;

private:
    void OnCreate() override;
    void OnFrame() override;

    void RefreshTooltip();
    void UpdateAnchoring();

    engine::Ref<engine::Widget> rect;
    engine::Ref<Selectable> target;
    int start_width = 0, start_height = 0, start_text_size = 0;
};

}  // namespace Thistlewake
