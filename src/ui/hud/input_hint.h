#pragma once

#include "engine/scene/component.h"

namespace Thistlewake {

/// Shows its `CanvasGroup`, such as the name of a key, to those who play with a mouse, or to those
/// who play by touch.
class InputHint : public engine::Component {
public:
    bool for_touch = false;

    void Describe(engine::Fields& fields) override;

private:
    void OnFrame() override;
};

}  // namespace Thistlewake
