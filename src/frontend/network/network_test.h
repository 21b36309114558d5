#pragma once

#include "engine/scene/component.h"

namespace Thistlewake {

/// Hosts a game when its scene is opened directly, without going through a menu.
class NetworkTest : public engine::Component {
private:
    void OnCreate() override;
};

}  // namespace Thistlewake
