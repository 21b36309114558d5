#pragma once

#include "engine/scene/component.h"

namespace Thistlewake {

class BonusEffectData;

/// Gives a bonus to the players around it.
class BonusAura : public engine::Component {
public:
    const BonusEffectData* effect = nullptr;
    float range = 5;

    void Describe(engine::Fields& fields) override;

    static const engine::LiveList<BonusAura>& GetAll() { return engine::Live<BonusAura>(); }

private:
    void OnCreate() override { engine::Live<BonusAura>().Add(*this); }
};

}  // namespace Thistlewake
