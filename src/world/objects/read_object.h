#pragma once

#include <string>

#include "engine/scene/component.h"

namespace Thistlewake {

/// A sign: a tap on its collider shows its text, on the device that tapped.
class ReadObject : public engine::Component {
public:
    std::string title;
    std::string text;

    void Describe(engine::Fields& fields) override;

private:
    void OnBegin() override;
    void OnClick();
};

}  // namespace Thistlewake
