#pragma once

#include <string>

#include "core/data/attribute_types.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Thistlewake {

/// A number, and a bar filled as far as that number is between its bounds.
class ProgressBar : public engine::Component {
public:
    engine::Ref<engine::Image> bar_fill;
    engine::Ref<engine::Text> bar_text;  ///< May be none.
    int max_value = 100;
    int min_value = 0;

    void Describe(engine::Fields& fields) override;

    void SetMax(int val) { max_value = val; }
    void SetMin(int val) { min_value = val; }
    void SetValue(int val);
    /// Counts to the value over two seconds.
    void SetValueRoll(int val);

private:
    void OnFrame() override;
    void Roll();

    int target_value = 0;
    int current_value = 0;
    int start_value = 0;
    float current_value_float = 0;
    float timer = 0;
};

/// Feeds the `ProgressBar` beside it with an attribute of the HUD's player.
class AttributeBar : public engine::Component {
public:
    AttributeType attribute = AttributeType::None;

    void Describe(engine::Fields& fields) override;

private:
    void OnFrame() override;
};

/// Feeds the `ProgressBar` beside it with the way from one level of a track to the next.
class XPBar : public engine::Component {
public:
    std::string level_id;
    engine::Ref<engine::Text> level_txt;  ///< May be none.

    void Describe(engine::Fields& fields) override;

private:
    void OnFrame() override;
};

}  // namespace Thistlewake
