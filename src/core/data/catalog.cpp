/*
 * Holds the parts of the catalog that need no template, keeping TheData and the network out of its
 * header.
 */
#include "core/data/catalog.h"

#include "core/data/the_data.h"
#include "net/the_network.h"

namespace Thistlewake {

std::string DataAssetFolder(std::string_view folder) {
    // "items" becomes "data/items", and an empty folder means all of "data".
    return folder.empty() ? "data" : engine::Format("data/{}", folder);
}

std::string SceneLoadFolder() {
    const TheData* loader = TheData::Get();
    return loader ? loader->load_folder : "";
}

void RegisterTemplate(const engine::ObjectTemplate* prefab) {
    if (auto* network = Tarnwire::TheNetwork::Get()) network->RegisterPrefab(prefab);
}

}  // namespace Thistlewake
