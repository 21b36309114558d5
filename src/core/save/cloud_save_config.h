#pragma once

#include "engine/assets/asset.h"

namespace Thistlewake {

/// Which parts of a world from the cloud replace the local ones when the two are merged.
class CloudSaveConfig : public engine::Asset {
public:
    bool overrideTime = true;  ///< has no say: the clock always comes from the cloud
    bool overrideInventories = true;
    bool overrideDroppedItems = true;
    bool overrideBuiltConstructions = true;
    bool overrideSowedPlants = true;
    bool overrideTrainedCharacters = true;
    bool overrideSceneObjects = true;
    bool overrideSpawnedObjects = true;
    bool overrideWorldRegrowth = true;

    void Describe(engine::Fields& fields) override;
};

}  // namespace Thistlewake
