#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "services/rooms/room_records.h"

namespace services {

/// The open rooms, which the room service and the relay share from their threads. A refusal is a
/// ServiceError.
///
/// A room without its host is closed to everyone else at once. It is kept a little longer for
/// the host alone, who drops the connection and makes it anew on the way from lobby to game.
class RoomTable {
public:
    static constexpr size_t kMaxRooms = 1000;
    /// What a game takes, its host counted.
    static constexpr int kMaxPlayers = 8;
    /// Of names and ids, in bytes.
    static constexpr size_t kLongestName = 256;
    static constexpr double kSecondsWithoutHost = 30;
    static constexpr size_t kUsualRoomsPerSource = 16;

    /// So that nobody keeps everyone else out, a source has at most `rooms_per_source` rooms open.
    explicit RoomTable(size_t rooms_per_source = kUsualRoomsPerSource)
        : rooms_per_source(rooms_per_source) {}

    /// `relay_address` is empty when players find the relay where they found the service.
    void SetRelay(std::string relay_address, uint16_t relay_port);

    /// `source` is whom the request counts against: an address, as a rule.
    CreatedRoom Create(const CreateRoomRequest& request, const std::string& source);
    RoomList List(const ListRoomsRequest& request) const;
    Room Query(const RoomRequest& request) const;
    Room ChangeStatus(const RoomRequest& request);

    // For the relay

    bool IsOpen(const std::string& room_id) const;
    bool IsHostKey(const std::string& room_id, const std::string& key) const;
    /// The host is counted, so 0 says that it is gone.
    void SetPlayerCount(const std::string& room_id, size_t count);
    void SetProperties(const std::string& room_id, const Properties& properties);
    /// Lets time pass, and forgets the rooms that have waited long enough for their hosts.
    void Advance(double seconds);

private:
    struct Entry {
        bool HasKey(const std::string& key) const;
        Room Snapshot() const;

        Room room;  ///< With the status that it has while its host is there.
        std::string host_key;
        std::string source;
        std::string name_key;  ///< `engine::LookAlikeKey` of the room's name.
        double seconds_without_host = 0;
    };

    const Entry& Find(const RoomRequest& request) const;
    std::string NewCode() const;
    void Remove(std::string room_id);

    const size_t rooms_per_source;
    mutable std::mutex mutex;
    std::string relay_address;
    uint16_t relay_port = 0;
    engine::OrderedMap<std::string, Entry> entries;
    engine::OrderedMap<std::string, std::string> ids_by_code;
    std::map<std::string, size_t, std::less<>> rooms_by_source;
};

}  // namespace services
