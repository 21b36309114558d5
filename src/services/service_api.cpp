#include "services/service_api.h"

#include "engine/os/http_server.h"

namespace services {
namespace {

using namespace engine::http_status;
using engine::HttpRequest;
using engine::ToJson;

constexpr size_t kUsualBodyLimit = engine::HttpServerOptions::kUsualBodyLimit;

std::optional<Credentials> CredentialsOf(const HttpRequest& request) {
    return Credentials::FromHeader(request.headers.Find("Authorization").value_or(""));
}

}  // namespace

ServiceApi::ServiceApi(RoomTable& rooms, CloudStore& cloud) : rooms(rooms), cloud(cloud) {
    AddRooms();
    AddAllocations();
    AddCloudSave();
}

size_t ServiceApi::BodyLimit(const HttpRequest& head) const {
    if (head.target != cloud_paths::kStore) return kUsualBodyLimit;
    const std::optional<Credentials> credentials = CredentialsOf(head);
    return kUsualBodyLimit + (credentials && cloud.Verify(*credentials) ? kMaxSaveSize : 0);
}

void ServiceApi::AddRooms() {
    routes.Add(room_paths::kCreate, [this](const HttpRequest& request) {
        return ToJson(rooms.Create(ReadRequest<CreateRoomRequest>(request.body), request.Source()));
    });
    routes.Add(room_paths::kList, [this](const HttpRequest& request) {
        return ToJson(rooms.List(ReadRequest<ListRoomsRequest>(request.body)));
    });
    routes.Add(room_paths::kQuery, [this](const HttpRequest& request) {
        return ToJson(rooms.Query(ReadRequest<RoomRequest>(request.body)));
    });
    routes.Add(room_paths::kStatus, [this](const HttpRequest& request) {
        return ToJson(rooms.ChangeStatus(ReadRequest<RoomRequest>(request.body)));
    });
}

// An allocation is a private room without a name.
void ServiceApi::AddAllocations() {
    routes.Add(room_paths::kAllocate, [this](const HttpRequest& request) {
        UserOf(request);
        const int max_players = ReadRequest<CreateRoomRequest>(request.body).max_players;
        return ToJson(rooms.Create(
            {.max_players = max_players, .visibility = RoomVisibility::Private}, request.Source()));
    });
    routes.Add(room_paths::kJoinAllocation, [this](const HttpRequest& request) {
        UserOf(request);
        return ToJson(rooms.Query(ReadRequest<RoomRequest>(request.body)));
    });
}

void ServiceApi::AddCloudSave() {
    routes.Add(kSignInPath, [this](const HttpRequest& request) {
        const std::optional<Credentials> credentials = CredentialsOf(request);
        Demand(credentials.has_value(), kUnauthorized, "Signing in takes an id and a key");
        cloud.SignIn(*credentials, ReadRequest<SignInRequest>(request.body).persona);
        return "";
    });
    routes.Add(cloud_paths::kList, [this](const HttpRequest& request) {
        const std::string user = UserOf(request);
        return ToJson(cloud.List(user, ReadRequest<ListSavesRequest>(request.body)));
    });
    routes.Add(cloud_paths::kStore, [this](const HttpRequest& request) {
        const std::string user = UserOf(request);
        const std::string_view body = request.body;
        const size_t line_end = body.find('\n');
        Demand(line_end < kUsualBodyLimit, kBadRequest, "The request cannot be read");
        const auto store = ReadRequest<StoreRequest>(body.substr(0, line_end));
        return ToJson(cloud.Store(user, store, body.substr(line_end + 1)));
    });
    routes.Add(cloud_paths::kDownload, [this](const HttpRequest& request) {
        return cloud.Download(UserOf(request), request.body);
    });
}

std::string ServiceApi::UserOf(const HttpRequest& request) const {
    const std::optional<Credentials> credentials = CredentialsOf(request);
    Demand(credentials && cloud.Verify(*credentials), kUnauthorized, "Not signed in");
    return credentials->user_id;
}

}  // namespace services
