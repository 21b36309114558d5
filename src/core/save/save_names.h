#pragma once

#include <string>

namespace Thistlewake {

class SaveData;

/// The name under which to save `world` when a peer has chosen `wanted`. That is `wanted` itself
/// unless its file holds another world, or this one further on, or another program has it open;
/// then "wanted-2", "wanted-3"...
std::string NameThatSparesOtherWorlds(const SaveData& world, const std::string& wanted);

}  // namespace Thistlewake
