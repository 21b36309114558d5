#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace Thistlewake {

class Buildable;
class GroupData;
class PlayerCharacter;

/// A place that offers categories of recipes to whoever stands near it.
class CraftStation : public engine::Component {
public:
    std::vector<const GroupData*> craft_groups;
    float range = 3;

    void Describe(engine::Fields& fields) override;

    bool HasCrafting() const { return !craft_groups.empty(); }

    /// The nearest built station whose range covers `pos`.
    static CraftStation* GetNearestInRange(engine::Vec3 pos);
    static const engine::LiveList<CraftStation>& GetAll();

private:
    void OnCreate() override;
    void OnUse(PlayerCharacter& character);

    engine::Ref<Buildable> buildable;
};

}  // namespace Thistlewake
