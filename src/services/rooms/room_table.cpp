/*
 * Keeps the open rooms in memory under one mutex, with an index from code to id and a count of
 * rooms for each source. Create fills all three and Remove clears all three, so they agree
 * whenever the lock is free. The relay reports through SetPlayerCount whether a host is there, and
 * that count decides whether strangers can find the room and whether Advance lets it age. Public
 * methods take the lock, while Find, NewCode and Remove expect their caller to hold it.
 */
#include "services/rooms/room_table.h"

#include <algorithm>

#include "engine/base/unicode.h"
#include "engine/os/guid.h"
#include "engine/os/secrets.h"
#include "engine/widgets/text/fonts.h"
#include "services/service_routes.h"

namespace services {
namespace {

using namespace engine::http_status;

/// No 0, O, 1, I or L to mistake for each other, and no vowels to spell a rude word.
constexpr std::string_view kCodeCharacters = "23456789BCDFGHJKMNPQRSTVWXZ";
// Six places of 27 characters give 387,420,489 codes against at most 1000 rooms, so NewCode seldom
// has to draw twice.
constexpr size_t kCodeLength = 6;
constexpr int kLongestList = 100;

// Brings a typed code to the form in which `ids_by_code` holds it: " bcd-f23 " becomes "BCDF23".
std::string TidyCode(const std::string& typed) {
    std::string code = engine::ToUpper(engine::Trim(typed));
    std::erase_if(code, [](char c) { return c == ' ' || c == '-'; });
    return code;
}

/// Why a room cannot go by `name`, which everyone who browses rooms reads, or empty when it can.
std::string WhyNotARoomName(const std::string& name) {
    constexpr std::string_view kWhat = "A room's name";
    std::string why = engine::WhyNotShownText(name, kWhat, RoomTable::kLongestName);
    return why.empty() ? engine::WhyNotDrawn(name, kWhat) : why;
}

// The name needs no test for emptiness, since searching for an empty string succeeds at position
// 0. A part of a name must match in letter case, and an owner's id must match whole.
bool Matches(const Room& room, const ListRoomsRequest& request) {
    return room.visibility == request.visibility &&
           (request.statuses.empty() || std::ranges::count(request.statuses, room.status) > 0) &&
           (request.owner_id.empty() || request.owner_id == room.owner_id) &&
           room.name.find(request.name) != room.name.npos;
}

}  // namespace

bool RoomTable::Entry::HasKey(const std::string& key) const {
    return engine::SecretsMatch(key, host_key);
}

// Only the copy's status changes. A Running room whose host drops out reads as ServerAllocated,
// and as Running again once the player count rises above 0.
Room RoomTable::Entry::Snapshot() const {
    Room described = room;
    if (room.player_count == 0) described.status = RoomStatus::ServerAllocated;
    return described;
}

// Reaches only rooms created afterwards, because Create copies the address and port into each
// room.
void RoomTable::SetRelay(std::string address, uint16_t port) {
    const std::lock_guard lock(mutex);
    relay_address = std::move(address);
    relay_port = port;
}

CreatedRoom RoomTable::Create(const CreateRoomRequest& request, const std::string& source) {
    Demand(request.max_players >= 1 && request.max_players <= kMaxPlayers, kBadRequest,
           "A room takes from 1 to 8 players");
    Demand(request.name.size() <= kLongestName && request.owner_id.size() <= kLongestName,
           kBadRequest, "The name is too long");
    Demand(IsWithinLimits(request.custom_properties), kBadRequest, "Too many properties");
    Demand(request.visibility == RoomVisibility::Public ||
               request.visibility == RoomVisibility::Private,
           kBadRequest, "No such visibility");
    if (std::string why = WhyNotARoomName(request.name); !why.empty()) {
        throw ClientError(kBadRequest, std::move(why));
    }
    const std::string name = engine::ComposedForm(request.name);
    const std::string name_key = engine::LookAlikeKey(name);

    const std::lock_guard lock(mutex);
    const auto counted = rooms_by_source.find(source);
    // Rooms that wait for their hosts count as well. With a limit of 16, a source that has 15 may
    // open one more, and the next is refused.
    if (counted != rooms_by_source.end() && counted->second >= rooms_per_source) {
        throw ClientError(kForbidden, engine::Format("Your address has {} rooms open already, as "
                                                     "many as one address may have",
                                                     counted->second));
    }
    if (entries.size() >= kMaxRooms) throw ServerError(kUnavailable, "Every room is taken");
    // A blank name passes for nobody's; any other is one creator's while its room is open.
    for (const auto& [id, open] : entries) {
        // One source may open several rooms of the same name. Another source is refused even for a
        // name that merely looks alike, as the keys are compared and not the names.
        if (name_key.empty() || open.name_key != name_key || open.source == source) continue;
        throw ClientError(kForbidden, "A room called " + open.room.name + " is open already");
    }
    // The refusals all stand above this line, so a refused request leaves no count behind. Remove
    // takes this one off again.
    ++rooms_by_source[source];
    Entry entry{.host_key = engine::SecretToken(), .source = source, .name_key = name_key};
    Room& room = entry.room;
    room.room_id = engine::NewGuid();
    room.room_code = room.join_code = NewCode();
    room.owner_id = request.owner_id;
    room.name = name;
    room.status = RoomStatus::Ready;
    room.visibility = request.visibility;
    room.max_players = request.max_players;
    room.server_info = {room.room_id, relay_address, {{relay_port, "udp", "relay"}}};
    room.custom_properties = request.custom_properties;
    ids_by_code[room.room_code] = room.room_id;
    entries[room.room_id] = entry;
    return {entry.Snapshot(), entry.host_key};
}

RoomList RoomTable::List(const ListRoomsRequest& request) const {
    const std::lock_guard lock(mutex);
    RoomList list;
    // Only rooms that match use up `start`: of five matches, a start of 2 and a count of 2 give
    // the third and fourth. A count of 0 or less gives an empty list, and so does asking for
    // private rooms.
    int to_skip = request.start;
    for (const auto& [id, entry] : entries) {
        const Room& room = entry.room;
        if (std::ssize(list.rooms) >= std::min(request.count, kLongestList)) break;
        if (room.player_count == 0 || room.visibility != RoomVisibility::Public) continue;
        if (!Matches(room, request)) continue;
        if (to_skip > 0) {
            --to_skip;
        } else {
            list.rooms.push_back(room);
        }
    }
    return list;
}

Room RoomTable::Query(const RoomRequest& request) const {
    const std::lock_guard lock(mutex);
    return Find(request).Snapshot();
}

Room RoomTable::ChangeStatus(const RoomRequest& request) {
    using enum RoomStatus;
    const std::lock_guard lock(mutex);
    // Find throws for an unknown room, so the index never adds an empty entry. It also lets anyone
    // through while the host is there, which is why the key is tested next.
    Entry& entry = entries[Find(request).room.room_id];
    Demand(entry.HasKey(request.host_key), kForbidden, "Only its host changes a room");
    Demand(request.status == Ready || request.status == Running || request.status == Closed,
           kBadRequest, "A room cannot be given that status");
    entry.room.status = request.status;
    if (request.status != Closed) return entry.Snapshot();
    // Copied first, because Remove destroys the entry. Snapshot would not do here: without a host
    // it would say ServerAllocated instead of Closed.
    const Room closed = entry.room;
    Remove(closed.room_id);
    return closed;
}

bool RoomTable::IsOpen(const std::string& room_id) const {
    const std::lock_guard lock(mutex);
    return entries.Contains(room_id);
}

bool RoomTable::IsHostKey(const std::string& room_id, const std::string& key) const {
    const std::lock_guard lock(mutex);
    const Entry* entry = entries.Find(room_id);
    return entry && entry->HasKey(key);
}

void RoomTable::SetPlayerCount(const std::string& room_id, size_t count) {
    const std::lock_guard lock(mutex);
    if (Entry* entry = entries.Find(room_id)) {
        entry->room.player_count = static_cast<uint32_t>(count);
        // Set back even when the count is 0, so the wait is measured from the host's leaving.
        entry->seconds_without_host = 0;
    }
}

void RoomTable::SetProperties(const std::string& room_id, const Properties& properties) {
    const std::lock_guard lock(mutex);
    if (Entry* entry = entries.Find(room_id)) entry->room.custom_properties = properties;
}

void RoomTable::Advance(double seconds) {
    const std::lock_guard lock(mutex);
    for (auto& [id, entry] : entries) {
        if (entry.room.player_count > 0) continue;
        // The limit must be exceeded: in steps of 10 seconds a room is still there at 30 and goes
        // at 40.
        entry.seconds_without_host += seconds;
        if (entry.seconds_without_host > kSecondsWithoutHost) Remove(id);
    }
}

// An id, when given, wins over a code. A room without its host gets the same answer as one that
// does not exist, unless the key is right. The reference is good only while the lock is held.
const RoomTable::Entry& RoomTable::Find(const RoomRequest& request) const {
    const Entry* entry = entries.Find(
        request.room_id.empty() ? ids_by_code.Get(TidyCode(request.room_code)) : request.room_id);
    Demand(entry && (entry->room.player_count > 0 || entry->HasKey(request.host_key)), kNotFound,
           "No such room");
    return *entry;
}

std::string RoomTable::NewCode() const {
    std::string code(kCodeLength, ' ');
    do {
        for (char& c : code) c = kCodeCharacters[engine::SecretNumber() % kCodeCharacters.size()];
    } while (ids_by_code.Contains(code));
    return code;
}

// Takes the id by value because Advance passes the map's own key, which goes away with the entry.
// The entry is erased last, since its source and code are needed before. The room must exist.
void RoomTable::Remove(std::string room_id) {
    const Entry& entry = entries[room_id];
    const auto source = rooms_by_source.find(entry.source);
    if (--source->second == 0) rooms_by_source.erase(source);
    ids_by_code.Remove(entry.room.room_code);
    entries.Remove(room_id);
}

}  // namespace services
