#pragma once

#include <memory>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace Thistlewake {

class Selectable;

/// Turns its object see-through while it stands near the player, on the camera's side.
class TransparentBehindFX : public engine::Component {
public:
    float opacity = 0.5f;
    float distance = 5;
    float refresh_rate = 0.25f;

    void Describe(engine::Fields& fields) override;

    void SetMaterial(bool transparent);

    static const engine::LiveList<TransparentBehindFX>& GetAll();

private:
    /// The materials are made at the first need, which never comes for most of a forest.
    struct Look {
        engine::Ref<engine::MeshRenderer> renderer;
        std::shared_ptr<engine::Material> opaque, transparent;
    };

    void OnCreate() override;
    void OnFrame() override;

    engine::Ref<Selectable> select;
    std::vector<Look> renders;
    float timer = 0;
};

}  // namespace Thistlewake
