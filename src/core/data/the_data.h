#pragma once

#include <string>

#include "engine/scene/component.h"

namespace Thistlewake {

/// Loads the data assets, and gives a game scene the interface and the audio that it lacks.
class TheData : public engine::Component {
public:
    /// Within the asset folder "data"; empty for all of it.
    std::string load_folder;

    void Describe(engine::Fields& fields) override;

    static TheData* Get();

private:
    void OnCreate() override;
    void LoadAssets() const;
};

}  // namespace Thistlewake
