#pragma once

#include <string>

#include "engine/scene/component.h"

namespace Thistlewake {

/// On an equipped model: shows an effect while the avatar plays one animation.
class ItemAnimFX : public engine::Component {
public:
    std::string anim;
    engine::Ref<engine::SceneObject> fx;

    void Describe(engine::Fields& fields) override;

    void OnAnim(const std::string& played, float duration);

private:
    void OnBegin() override;
};

}  // namespace Thistlewake
