#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace Thistlewake {

class UIPanel;

/// Panels that want the same part of the screen: showing one hides the rest. They are the panels on
/// its object's children, and `others`.
class PanelGroup : public engine::Component {
public:
    std::vector<engine::Ref<UIPanel>> others;

    void Describe(engine::Fields& fields) override;

private:
    void OnCreate() override;
    void HideAllBut(const UIPanel& shown);

    std::vector<engine::Ref<UIPanel>> members;
};

}  // namespace Thistlewake
