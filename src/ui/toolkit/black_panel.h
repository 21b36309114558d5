#pragma once

#include <string>

#include "ui/toolkit/ui_panel.h"

namespace engine {
class Text;
}

namespace Thistlewake {

/// The curtain that covers a change of scene or day. It stops the pointer until it starts to lift.
/// Unlike other panels it starts shown.
class BlackPanel : public UIPanel {
public:
    engine::Ref<engine::Text> text;

    void Describe(engine::Fields& fields) override;

    static BlackPanel* Get() { return engine::Instance<BlackPanel>(); }

    void Show(bool instant = false) override;
    void Hide(bool instant = false) override;
    void ShowText(const std::string& line, bool instant = false);

private:
    void OnCreate() override;
};

}  // namespace Thistlewake
