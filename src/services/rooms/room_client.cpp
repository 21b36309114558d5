/*
 * Sends room and allocation requests over a ServiceLine, as jobs whose answers come back through
 * futures. RoomClient's jobs go through StartReporting, which writes a failure into the answer,
 * while AllocationClient's let exceptions out through the future. Both ways of creating a room put
 * its host key into one HostKeys store, from which AboutRoom takes it for later requests about
 * that room.
 */
#include "services/rooms/room_client.h"

#include <algorithm>
#include <mutex>

#include "engine/scene/runtime.h"
#include "services/account.h"
#include "services/service_call.h"

namespace services {
namespace {

/// The keys of the rooms that this device created. Workers add to them.
class HostKeys {
public:
    // The creating jobs call this in their captures, so it runs on the caller's thread and the
    // worker holds its own share of the store.
    static std::shared_ptr<HostKeys> Get() { return engine::Local<Slot>().keys; }

    void Keep(const CreatedRoom& created) {
        const std::lock_guard lock(mutex);
        by_room[created.room.room_id] = created.host_key;
    }
    std::string Find(const std::string& room_id) const {
        const std::lock_guard lock(mutex);
        return by_room.Get(room_id);
    }

private:
    struct Slot {
        std::shared_ptr<HostKeys> keys = std::make_shared<HostKeys>();
    };

    mutable std::mutex mutex;
    engine::OrderedMap<std::string, std::string> by_room;
};

/// The service names no address when the relay is where the service is.
Room LocateRelay(Room room, const ServiceLine& line) {
    // Both address fields get the resolved value, because ToAllocation reads `server_info.ip` and
    // not `relay_address`. The port is the first one listed, or 0 when there is none.
    ServerInfo& info = room.server_info;
    room.relay_address = info.ip = line.Resolve(info.ip);
    room.relay_port = info.ports.empty() ? 0 : info.ports.front().port;
    return room;
}

/// Starts a call whose failure is to be told in its answer.
template <class Answer, class Job>
engine::Future<Answer> StartReporting(Job job) {
    return ServiceLine().Start([job = std::move(job)](const ServiceLine& line) {
        Answer failure;
        // A ServiceError keeps its status as the answer's code. Any other std::exception from the
        // job, a failed address lookup included, is told as `kUnreachable`.
        try {
            return job(line);
        } catch (const ServiceError& error) {
            failure.code = error.status;
            failure.error = error.what();
        } catch (const std::exception& error) {
            failure.code = RoomClient::kUnreachable;
            failure.error = error.what();
        }
        return failure;
    });
}

RoomRequest AboutRoom(const std::string& room_id) {
    return {.room_id = room_id, .host_key = RoomClient::HostKey(room_id)};
}

// The lambda copies the request but only the view of `path`, so the path's characters must outlive
// the call, as those of the `room_paths` constants do.
engine::Future<Room> AskAbout(std::string_view path, const RoomRequest& request) {
    return StartReporting<Room>(
        [=](const ServiceLine& line) { return LocateRelay(line.Call<Room>(path, request), line); });
}

std::vector<uint8_t> BytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Expects a room that LocateRelay has been through, since the endpoints take their host from
// `server_info.ip`. The key stays empty here, and CreateAllocation adds it.
Allocation ToAllocation(const Room& room) {
    Allocation allocation{.allocation_id = room.room_id,
                          .allocation_id_bytes = BytesOf(room.room_id),
                          .connection_data = BytesOf(room.join_code)};
    for (const ServerPort& port : room.server_info.ports) {
        allocation.endpoints.push_back({port.protocol, room.server_info.ip, port.port});
    }
    return allocation;
}

}  // namespace

engine::Future<Room> RoomClient::CreateRoom(CreateRoomRequest request) {
    return StartReporting<Room>([request, keys = HostKeys::Get()](const ServiceLine& line) {
        const auto created = line.Call<CreatedRoom>(room_paths::kCreate, request);
        // Kept before the address is looked up, so that a failed lookup does not lose the key.
        keys->Keep(created);
        return LocateRelay(created.room, line);
    });
}

engine::Future<RoomList> RoomClient::ListRooms(ListRoomsRequest request) {
    return StartReporting<RoomList>([request](const ServiceLine& line) {
        auto list = line.Call<RoomList>(room_paths::kList, request);
        // They share one relay, so its name is looked up once.
        std::string address;
        for (Room& room : list.rooms) {
            // The first room has its own ip resolved, and later ones start from that result. Their
            // ports stay their own.
            if (!address.empty()) room.server_info.ip = address;
            room = LocateRelay(std::move(room), line);
            address = room.relay_address;
        }
        return list;
    });
}

engine::Future<Room> RoomClient::QueryRoom(const std::string& room_id) {
    return AskAbout(room_paths::kQuery, AboutRoom(room_id));
}

// Sends no host key, so RoomTable::Find answers only while the room's host is connected, even to
// the device that created it.
engine::Future<Room> RoomClient::QueryRoomByCode(const std::string& room_code) {
    return AskAbout(room_paths::kQuery, {.room_code = room_code});
}

engine::Future<Room> RoomClient::ChangeRoomStatus(const std::string& room_id, RoomStatus status) {
    RoomRequest request = AboutRoom(room_id);
    request.status = status;
    return AskAbout(room_paths::kStatus, request);
}

std::string RoomClient::HostKey(const std::string& room_id) {
    return HostKeys::Get()->Find(room_id);
}

engine::Future<Allocation> AllocationClient::CreateAllocation(int max_connections) {
    // The host takes a place too, so 7 others make 8 players. Clamping first keeps the addition
    // from overflowing, and -5 becomes 0, which RoomTable::Create refuses just as it does 65536.
    const CreateRoomRequest request{.max_players = std::clamp(max_connections, -1, 0xffff) + 1};
    return Account::Get().Line().Start([request, keys = HostKeys::Get()](const ServiceLine& line) {
        const auto created = line.Call<CreatedRoom>(room_paths::kAllocate, request);
        keys->Keep(created);
        Allocation allocation = ToAllocation(LocateRelay(created.room, line));
        allocation.key = BytesOf(created.host_key);
        return allocation;
    });
}

// On the device that created the allocation this works before the host has connected, because
// AboutRoom adds the key that RoomTable::Find asks for while the player count is 0.
engine::Future<std::string> AllocationClient::GetJoinCode(const std::string& allocation_id) {
    return ServiceLine().Start([request = AboutRoom(allocation_id)](const ServiceLine& line) {
        return line.Call<Room>(room_paths::kQuery, request).join_code;
    });
}

engine::Future<Allocation> AllocationClient::JoinAllocation(const std::string& join_code) {
    const RoomRequest request{.room_code = join_code};
    return Account::Get().Line().Start([request](const ServiceLine& line) {
        const auto room = line.Call<Room>(room_paths::kJoinAllocation, request);
        Allocation allocation = ToAllocation(LocateRelay(room, line));
        allocation.host_connection_data = allocation.connection_data;  // the code leads to both
        return allocation;
    });
}

}  // namespace services
