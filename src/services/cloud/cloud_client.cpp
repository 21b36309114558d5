#include "services/cloud/cloud_client.h"

#include <future>

#include "engine/os/files.h"
#include "engine/scene/runtime.h"
#include "services/account.h"

namespace services {
namespace {

/// Changes go out one after another, so that an older save never lands on top of a newer one.
struct LastChange {
    std::shared_future<void> sent;
};

std::string StoreBody(StoreRequest request, const SaveChanges& changes) {
    request.description = changes.description;
    request.properties = changes.properties;
    request.has_file = changes.file_path.has_value();
    const std::string head = engine::ToJson(request) + '\n';
    if (!request.has_file) return head;
    const std::optional<std::string> file = engine::ReadTextFile(*changes.file_path);
    if (!file) throw engine::FileError(*changes.file_path + ": no such file");
    return head + *file;
}

engine::Future<SaveItem> Store(const StoreRequest& request, const SaveChanges& changes) {
    // Read now: by the time a worker gets to it, the file may be a later save than its properties.
    const auto body = engine::RunNow([&] { return StoreBody(request, changes); });

    // The promise is broken when the job ends, however it ends, and that frees the next one.
    auto turn = std::make_shared<std::promise<void>>();
    const auto before = std::exchange(engine::Local<LastChange>().sent, turn->get_future().share());
    return Account::Get().Line().Start([body, before, turn](const ServiceLine& line) {
        if (before.valid()) before.wait();
        return ServiceLine::ReadReply<SaveItem>(line.Post(cloud_paths::kStore, body.Take()));
    });
}

}  // namespace

engine::Future<std::vector<SaveItem>> CloudClient::ListAll(std::vector<std::string> namespaces) {
    const ListSavesRequest request{std::move(namespaces)};
    return Account::Get().Line().Start([request](const ServiceLine& line) {
        return line.Call<SaveList>(cloud_paths::kList, request).items;
    });
}

engine::Future<std::vector<SaveItem>> CloudClient::ListMultiSaves(const std::string& name_space) {
    return ListAll({name_space});
}

engine::Future<SaveItem> CloudClient::Create(const std::string& name_space, const std::string& name,
                                             const SaveChanges& contents) {
    return Store({.name_space = name_space, .name = name}, contents);
}

engine::Future<SaveItem> CloudClient::Update(const std::string& save_id,
                                             const SaveChanges& changes) {
    return Store({.save_id = save_id}, changes);
}

engine::Future<std::vector<uint8_t>> CloudClient::Download(const std::string& save_id) {
    return Account::Get().Line().Start([save_id](const ServiceLine& line) {
        const std::string file = line.Post(cloud_paths::kDownload, save_id);
        return std::vector<uint8_t>(file.begin(), file.end());
    });
}

}  // namespace services
