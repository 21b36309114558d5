/*
 * Keeps the handlers in a map keyed by template address, so two equal templates are still
 * different keys.
 */
#include "engine/multiplayer/prefab_handlers.h"

namespace engine {

REGISTER_TYPE(NetworkObject);

void PrefabHandlers::Add(const ObjectTemplate& prefab,
                         std::unique_ptr<PrefabInstanceHandler> handler) {
    // For a template already present, the newcomer is destroyed as the call ends.
    handlers.try_emplace(&prefab, std::move(handler));
}

void PrefabHandlers::Remove(const ObjectTemplate& prefab) {
    handlers.erase(&prefab);
}

PrefabInstanceHandler* PrefabHandlers::Find(const ObjectTemplate& prefab) const {
    const auto entry = handlers.find(&prefab);
    return entry == handlers.end() ? nullptr : entry->second.get();
}

}  // namespace engine
