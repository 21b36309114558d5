#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/fields.h"
#include "services/properties.h"

// What travels between the cloud-save service and its clients.
namespace services {

namespace cloud_paths {
inline constexpr std::string_view kList = "/v1/saves/list";
/// The body is a `StoreRequest` on one line, and after the line's end the file.
inline constexpr std::string_view kStore = "/v1/saves/store";
inline constexpr std::string_view kDownload = "/v1/saves/download";
}  // namespace cloud_paths

inline constexpr size_t kMaxSaveSize = 64 * 1024 * 1024;

/// One file of one user. Its name is unique within that user's namespace.
struct SaveItem {
    void Describe(engine::Fields& fields);

    std::string save_id;
    std::string name_space;
    std::string name;
    std::string description;
    Properties properties;
    uint64_t size = 0;
};

struct SaveList {
    void Describe(engine::Fields& fields) { fields("items", items); }

    std::vector<SaveItem> items;  ///< Oldest first.
};

struct ListSavesRequest {
    void Describe(engine::Fields& fields) { fields("namespaces", namespaces); }

    std::vector<std::string> namespaces;  ///< Empty for all.
};

/// Changes the item of `save_id`; without an id, the item of that name, which is made if need be.
/// What is not given stays as it is.
struct StoreRequest {
    void Describe(engine::Fields& fields);

    std::string save_id;
    std::string name_space;
    std::string name;
    std::optional<std::string> description;
    std::optional<Properties> properties;
    bool has_file = false;
};

}  // namespace services
