#pragma once

#include "engine/scene/component.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

// These hang on canvases in the world, which face the camera by themselves.
namespace Thistlewake {

class Destructible;

/// The health of something that has been hurt. It goes with its target.
class HPBar : public engine::Component {
public:
    engine::Ref<engine::Image> fill;
    engine::Ref<Destructible> target;

    void Describe(engine::Fields& fields) override;

private:
    void OnCreate() override;
    void OnFrame() override;

    engine::Ref<engine::CanvasGroup> canvas_group;
};

/// A circle that fills in `duration` and then removes itself, or that its maker fills by hand.
class ActionProgress : public engine::Component {
public:
    engine::Ref<engine::Image> fill;
    float duration = 0;  ///< Seconds.
    bool manual = false;
    float manual_value = 0;  ///< 0 to 1.

    void Describe(engine::Fields& fields) override;

private:
    void OnFrame() override;

    float timer = 0;
};

/// The user name of the avatar that it is a part of.
class PlayerName : public engine::Component {
public:
    engine::Ref<engine::Text> name_text;

    void Describe(engine::Fields& fields) override;

private:
    void OnBegin() override;
};

}  // namespace Thistlewake
