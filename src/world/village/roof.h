#pragma once

#include "engine/scene/component.h"

namespace Thistlewake {

class Zone;

/// Lifts a roof out of the camera's way while this device's player is in the `Zone` beside it.
class Roof : public engine::Component {
public:
    engine::Ref<engine::SceneObject> model;

    void Describe(engine::Fields& fields) override;

private:
    void OnCreate() override;
    void OnFrame() override;

    engine::Ref<Zone> indoors;
};

}  // namespace Thistlewake
