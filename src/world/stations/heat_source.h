#pragma once

#include "engine/scene/component.h"

namespace Thistlewake {

/// Warms the players around it while it is enabled.
class HeatSource : public engine::Component {
public:
    float heat = 50;
    float heat_weight = 1;  ///< Its say in the mean of all that warms or cools a player.
    float heat_range = 5;

    void Describe(engine::Fields& fields) override;

    static HeatSource* GetNearest(engine::Vec3 pos, float range = 999) {
        return GetAll().Nearest(pos, range);
    }
    static const engine::LiveList<HeatSource>& GetAll() { return engine::Live<HeatSource>(); }

private:
    void OnCreate() override { engine::Live<HeatSource>().Add(*this); }
};

}  // namespace Thistlewake
