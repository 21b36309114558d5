#pragma once

#include <string>
#include <string_view>

/// Scene changes on this device alone. A running game changes scene through `TheGame`.
namespace Thistlewake::SceneNav {

const std::string& GetCurrentScene();
bool DoSceneExist(std::string_view scene);
void RestartLevel();
void GoTo(std::string_view scene);

}  // namespace Thistlewake::SceneNav
