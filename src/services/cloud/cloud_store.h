#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "services/account.h"
#include "services/cloud/cloud_records.h"
#include "services/cloud/database.h"

namespace services {

/// The accounts and their saves, on disk before any call returns. Any thread may call. A refusal
/// is a ClientError; another user's item is refused just like one that does not exist.
class CloudStore {
public:
    static constexpr int kMaxItemsPerUser = 256;
    static constexpr int64_t kMaxBytesPerUser = 1024 * 1024 * 1024;

    explicit CloudStore(const std::string& path);

    /// Opens an account for an id that has none, and otherwise verifies.
    void SignIn(const Credentials& credentials, const std::string& persona);
    bool Verify(const Credentials& credentials);

    // For a user who was verified

    SaveList List(const std::string& user_id, const ListSavesRequest& request);
    SaveItem Store(const std::string& user_id, const StoreRequest& request, std::string_view file);
    std::string Download(const std::string& user_id, const std::string& save_id);

private:
    std::vector<SaveItem> ItemsOf(const std::string& user_id);

    std::mutex mutex;
    Database database;
};

}  // namespace services
