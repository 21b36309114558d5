/*
 * Reads the current scene and replaces it through engine::Scene; a restart is simply a load of the
 * current scene's own name.
 */
#include "core/scene/scene_nav.h"

#include "engine/scene/scene.h"

namespace Thistlewake::SceneNav {

const std::string& GetCurrentScene() {
    return engine::Scene::Current().Name();
}

bool DoSceneExist(std::string_view scene) {
    return engine::Scene::Exists(scene);
}

void RestartLevel() {
    GoTo(GetCurrentScene());
}

void GoTo(std::string_view scene) {
    engine::Scene::Current().Load(scene);
}

}  // namespace Thistlewake::SceneNav
