#pragma once

#include "engine/scene/component.h"

namespace Thistlewake {

class Selectable;

/// Swings a chest's lid open while this device shows its contents.
class ChestAnim : public engine::Component {
public:
    engine::Ref<engine::SceneObject> chest_lid;
    engine::Ref<engine::SceneObject> chest_lid_outline;  ///< May be none.

    void Describe(engine::Fields& fields) override;

private:
    void OnBegin() override;
    void OnFrame() override;

    engine::Ref<Selectable> select;
    engine::Quat start_rot;
};

}  // namespace Thistlewake
