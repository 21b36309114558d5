#pragma once

#include <string>

#include "engine/assets/asset.h"

namespace engine {
class Sprite;
}  // namespace engine

namespace Thistlewake {

/// A family of items or objects, such as fuel or trees. Groups are compared by identity.
class GroupData : public engine::Asset {
public:
    std::string group_id;  ///< The file's name, unless given.
    std::string title;
    const engine::Sprite* icon = nullptr;

    void Describe(engine::Fields& fields) override;

private:
    void OnLoaded() override;
};

}  // namespace Thistlewake
