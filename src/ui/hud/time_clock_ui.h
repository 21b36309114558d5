#pragma once

#include "engine/scene/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Thistlewake {

/// The world's date and hour, and a ring that fills until noon and empties until midnight.
class TimeClockUI : public engine::Component {
public:
    engine::Ref<engine::Text> day_txt, time_txt;
    engine::Ref<engine::Image> clock_fill;
    /// Each is switched on only at that time; either may be none.
    engine::Ref<engine::SceneObject> by_day, by_night;

    void Describe(engine::Fields& fields) override;

private:
    void OnFrame() override;
};

}  // namespace Thistlewake
