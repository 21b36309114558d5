#pragma once

#include "engine/scene/component.h"

namespace Thistlewake {

/// Turns the item beside it into gold as it is picked up.
class GoldCoin : public engine::Component {
public:
    void OnTake();

private:
    void OnCreate() override;
};

}  // namespace Thistlewake
