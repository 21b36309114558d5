/*
 * Binds the service's paths to the RoomTable and the CloudStore. The constructor registers a
 * handler for each path, which reads its request from the body, checks the user where one is
 * needed, and answers mostly in JSON. StreamsBody and BodyLimit judge a request by its head alone,
 * and single out the path that stores a save, whose body may be far larger than the others.
 */
#include "services/service_api.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/text.h"
#include "engine/os/address_share.h"
#include "engine/os/http_server.h"

namespace services {
namespace {

using namespace engine::http_status;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::ToJson;

constexpr size_t kUsualBodyLimit = engine::HttpServerOptions::kUsualBodyLimit;

// Only reads the credentials. Whether they are right is for `cloud.Verify` or `cloud.SignIn` to
// say, and a missing header is treated as an empty one.
std::optional<Credentials> CredentialsOf(const HttpRequest& request) {
    return Credentials::FromHeader(request.headers.Find("Authorization").value_or(""));
}

/// A body that has arrived whole, read as one that arrives.
class WholeBody final : public engine::HttpBodyReader {
public:
    // Holds only a view, so the body must outlive the reader. Once everything has been read, Read
    // returns 0, which Store takes for the end.
    explicit WholeBody(std::string_view body) : left(body) {}
    size_t Read(std::span<char> into) override {
        const size_t count = left.copy(into.data(), into.size());
        left.remove_prefix(count);
        return count;
    }

private:
    std::string_view left;
};

}  // namespace

ServiceApi::ServiceApi(RoomTable& rooms, CloudStore& cloud) : rooms(rooms), cloud(cloud) {
    AddRooms();
    AddAllocations();
    AddCloudSave();
}

bool ServiceApi::StreamsBody(const HttpRequest& head) const {
    return head.target == cloud_paths::kStore;
}

size_t ServiceApi::BodyLimit(const HttpRequest& head) const {
    if (head.target != cloud_paths::kStore) return kUsualBodyLimit;
    const std::optional<Credentials> credentials = CredentialsOf(head);
    // The usual limit leaves room for the request's line and `kMaxSaveSize` for the file after it.
    // Without valid credentials the larger allowance is not given.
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
        // Called for its refusal alone, as the user's id is not needed. Of the request only
        // `max_players` is used, so a name or visibility sent along has no effect.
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
        // Verify is not asked here, unlike in UserOf: the credentials need only be readable, and
        // SignIn decides about them.
        const std::optional<Credentials> credentials = CredentialsOf(request);
        Demand(credentials.has_value(), kUnauthorized, "Signing in takes an id and a key");
        // Loopback, unless a proxy there names whom it carries, is everyone on this machine.
        const bool shared =
            engine::IsLoopback(request.remote_address) && !request.headers.Find("X-Forwarded-For");
        cloud.SignIn(*credentials, ReadRequest<SignInRequest>(request.body).persona,
                     shared ? "" : request.Source());
        return "";
    });
    routes.Add(cloud_paths::kList, [this](const HttpRequest& request) {
        const std::string user = UserOf(request);
        return ToJson(cloud.List(user, ReadRequest<ListSavesRequest>(request.body)));
    });
    routes.Add(cloud_paths::kStore, [this](const HttpRequest& request) {
        const std::string user = UserOf(request);
        return ToJson(Store(user, request));
    });
    routes.Add(cloud_paths::kDownload, [this](const HttpRequest& request) {
        // Shared with the writer below, so that the file stays open after this handler has
        // returned. Opening it here lets a failure surface before there is any response.
        auto file = std::make_shared<CloudStore::Reader>(cloud.Open(UserOf(request), request.body));
        HttpResponse response{kOk};
        response.headers.Add("Content-Type", "application/octet-stream");
        response.body_length = file->Size();
        response.body_writer = [file](const HttpResponse::PartSender& send) {
            CopyInParts(file->Size(), [&](std::span<char> part, uint64_t offset) {
                file->Read(part, offset);
                return send({part.data(), part.size()});
            });
        };
        return response;
    });
}

// The store's request comes first, on a line of its own, and the file's size is what remains of
// the body's length. Whatever can be refused is refused before the file is read, which arrives
// here as it is sent (see `StreamsBody`).
SaveItem ServiceApi::Store(const std::string& user, const HttpRequest& request) const {
    WholeBody whole(request.body);  // for a caller that did not stream it
    engine::HttpBodyReader& body = request.body_reader ? *request.body_reader : whole;
    std::string head;
    std::vector<char> part(CloudStore::kPartSize);
    size_t line_end = 0;
    // A read may bring the end of the line and the file's first bytes together, so `head` can hold
    // both. The limit is tested before each read, and `head` may therefore pass it by less than
    // one part. A body that ends without a line break is refused.
    while ((line_end = head.find('\n')) == head.npos) {
        Demand(head.size() < kUsualBodyLimit, kBadRequest, "The request cannot be read");
        const size_t count = body.Read(part);
        Demand(count > 0, kBadRequest, "The request cannot be read");
        head.append(part.data(), count);
    }
    const auto store = ReadRequest<StoreRequest>(std::string_view(head).substr(0, line_end));
    const std::string_view start = std::string_view(head).substr(line_end + 1);
    if (!store.has_file) return cloud.Store(user, store, nullptr);

    // A chunked body tells its size only at its end, and is checked again then, as every one is.
    const std::optional<uint64_t> length =
        engine::ParseNumber<uint64_t>(request.headers.Find("Content-Length").value_or(""));
    // With a length of 1000 and the line break at 99, the file has 1000 - 99 - 1 = 900 bytes.
    // Comparing first keeps the unsigned subtraction from wrapping around, and an unknown length
    // counts as 0.
    cloud.Check(user, store, length && *length > line_end ? *length - line_end - 1 : 0);
    SpoolFile file = cloud.NewFile();
    // These bytes lie in `head`, which must not change from here on. Reading into `part` leaves
    // them alone, since they were copied out of it.
    std::string_view bytes = start;
    // The first pass takes what came with the line, which may be nothing, so only an empty read
    // ends the loop. Testing the size before each Append keeps the spooled file within
    // `kMaxSaveSize` whatever length was announced.
    do {
        Demand(file.Size() + bytes.size() <= kMaxSaveSize, kTooLarge, "The save is too large");
        file.Append(bytes);
        bytes = {part.data(), body.Read(part)};
    } while (!bytes.empty());
    return cloud.Store(user, store, &file);
}

// Throws unless the credentials are there and valid, so a handler that calls this first does
// nothing for someone who is not signed in.
std::string ServiceApi::UserOf(const HttpRequest& request) const {
    const std::optional<Credentials> credentials = CredentialsOf(request);
    Demand(credentials && cloud.Verify(*credentials), kUnauthorized, "Not signed in");
    return credentials->user_id;
}

}  // namespace services
