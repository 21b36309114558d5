#include "core/data/catalog.h"

#include "core/data/the_data.h"

namespace Thistlewake {

std::string DataAssetFolder(std::string_view folder) {
    return folder.empty() ? "data" : engine::Format("data/{}", folder);
}

std::string SceneLoadFolder() {
    const TheData* loader = TheData::Get();
    return loader ? loader->load_folder : "";
}

}  // namespace Thistlewake
