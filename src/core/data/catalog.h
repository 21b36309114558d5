#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/base/ordered_map.h"
#include "engine/scene/runtime.h"

namespace engine {
class ObjectTemplate;
}

// What the loaders of the data assets have in common.
namespace Thistlewake {

/// The asset folder that a loader's `folder` stands for: "data", or a folder within it.
std::string DataAssetFolder(std::string_view folder);
/// The `load_folder` of the scene's `TheData`; empty without one.
std::string SceneLoadFolder();
/// Lets the network spawn copies of a template. Ignores none.
void RegisterTemplate(const engine::ObjectTemplate* prefab);

/// This device's data assets of one class, in load order. They are loaded once: by `TheData`, or
/// by a lookup that comes before it, so that the order of a scene's objects does not matter.
template <class T>
class Catalog {
public:
    using List = std::vector<const T*>;

    static void Forget() { Get() = {}; }

    static const List& Load(std::string_view folder) {
        Catalog& catalog = Get();
        if (catalog.loaded) return catalog.assets;
        catalog.loaded = true;
        catalog.assets = engine::LoadAll<T>(DataAssetFolder(folder));
        if constexpr (requires(const T& asset) { asset.id; }) {
            for (const T* asset : catalog.assets) {
                if (!catalog.by_id.Contains(asset->id)) catalog.by_id[asset->id] = asset;
            }
        }
        return catalog.assets;
    }
    static const List& All() { return IsLoaded() ? Get().assets : Load(SceneLoadFolder()); }

    /// The first asset with that id.
    static const T* Find(std::string_view id) {
        return All().empty() ? nullptr : Get().by_id.Get(id);
    }

    // For the classes of which the game needs exactly one asset.
    static void LoadRequired(std::string_view folder) {
        if (IsLoaded() || !Load(folder).empty()) return;
        engine::LogError("Make sure to have GameData and AssetData in the Resources Folder");
    }
    static const T* Required() {
        if (!IsLoaded()) LoadRequired(SceneLoadFolder());
        return Get().assets.empty() ? nullptr : Get().assets.front();
    }

private:
    static Catalog& Get() { return engine::Local<Catalog>(); }
    static bool IsLoaded() { return Get().loaded; }

    bool loaded = false;
    List assets;
    engine::OrderedMap<std::string, const T*> by_id;
};

}  // namespace Thistlewake
