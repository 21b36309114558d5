#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/future.h"
#include "services/cloud/cloud_records.h"
#include "services/service_error.h"

namespace services {

/// What to change about an item; the rest stays.
struct SaveChanges {
    /// A local file, which is read before the call returns.
    std::optional<std::string> file_path;
    std::optional<std::string> description;
    /// All of them: these replace the item's.
    std::optional<Properties> properties;
};

/// The cloud-save service, for a device whose `Account` is signed in. A future fails with a
/// ClientError or a ServerError, or with another exception when the service cannot be reached or
/// the file cannot be read. What is stored is on the service's disk before the answer comes.
namespace CloudClient {

/// The items of these namespaces; of all when none is named.
engine::Future<std::vector<SaveItem>> ListAll(std::vector<std::string> namespaces);
engine::Future<std::vector<SaveItem>> ListMultiSaves(const std::string& name_space);
/// Needs a file. An item of the same name is replaced, so two hasty uploads make one item.
engine::Future<SaveItem> Create(const std::string& name_space, const std::string& name,
                                const SaveChanges& contents);
engine::Future<SaveItem> Update(const std::string& save_id, const SaveChanges& changes);
engine::Future<std::vector<uint8_t>> Download(const std::string& save_id);

}  // namespace CloudClient
}  // namespace services
