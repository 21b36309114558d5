/*
 * Seats peers in the rooms they ask for and passes messages between each host and its guests. A
 * peer without a seat is heard only for its hello, which Admit checks against the room table;
 * after that its seat decides whether a message is forwarded, obeyed or dropped. Seats by link and
 * members by id are two views of the same thing and must change together, as they do in Admit,
 * Drop and Disband. A party lasts only as long as its host. The last argument of `lines.Send` is
 * the peer charged for the message.
 */
#include "services/relay/switchboard.h"

#include <algorithm>
#include <ranges>

#include "engine/base/unicode.h"
#include "services/service_routes.h"

namespace services {
namespace {

using engine::ReadRecord;
constexpr auto kReliable = engine::DeliveryMode::Reliable;

}  // namespace

template <class Message>
void Switchboard::TellAll(const Party& party, const Message& message) {
    const engine::BufferWriter encoded = relay::Encode(message);
    // Sending must not change the members during this loop. The server keeps to that: it marks a
    // peer that overflows and calls Drop later.
    for (const auto& [id, member] : party.members)
        lines.Send(member.link, encoded.Data(), kReliable, member.link);
}

// Members of one source share a tag for as long as one of them is in the room. If `last_tag` is 4,
// a guest from a new source gets "5", and so does the next from there.
std::string Switchboard::TagOf(Party& party, const std::string& source) {
    for (const auto& [id, member] : party.members) {
        if (member.source == source) return member.source_tag;
    }
    return std::to_string(++party.last_tag);
}

void Switchboard::Receive(Link from, std::span<const uint8_t> message) {
    const auto seat = seats.find(from);
    try {
        engine::BufferReader reader(message);
        const auto kind = reader.Read<relay::Kind>();
        // Data is exempt here because Forward holds its packet to a larger limit.
        if (kind != relay::Kind::Data && message.size() > relay::kMaxControlSize) return;
        if (seat == seats.end()) {
            if (kind == relay::Kind::Hello) Admit(from, ReadRecord<relay::Hello>(reader));
        } else if (kind == relay::Kind::Data) {
            Forward(seat->second, ReadRecord<relay::Data>(reader));
        } else if (seat->second.id == kHostTransportId) {
            // A guest may send nothing but Data once seated; its other messages fall through
            // unanswered.
            Obey(seat->second, kind, reader);
        }
    } catch (const engine::BufferError&) {
        // Nonsense is dropped without a word, so that it cannot fill the log.
    } catch (const ServiceError& refusal) {
        Refuse(from, refusal.what());
    }
}

void Switchboard::Admit(Link link, const relay::Hello& hello) {
    using namespace engine::http_status;
    // The demands in this method come before any seat changes, so a peer they turn away leaves the
    // room as it was.
    Demand(hello.version == relay::kVersion, kBadRequest, "The relay speaks another version");
    // Everyone in the room is shown the name, before the game's own hello is said. Its length
    // is cut below.
    if (std::string why =
            engine::WhyNotShownText(hello.player_name, "A player's name", hello.player_name.npos);
        !why.empty()) {
        throw ClientError(kBadRequest, std::move(why));
    }
    const bool as_host = !hello.host_key.empty();
    const std::string source = lines.SourceOf(link);
    const Room room = table.Query({.room_id = hello.room_id, .host_key = hello.host_key});
    auto party = parties.find(room.room_id);
    if (as_host) {
        Demand(table.IsHostKey(room.room_id, hello.host_key), kForbidden, "The room has its host");
        // The host is back before its old connection was missed.
        if (party != parties.end()) Disband(party, "The host has left");
        // Disband erased the old party and left the iterator invalid, so a returning host gets a
        // new, empty one.
        party = parties.try_emplace(room.room_id).first;
    } else {
        Demand(party != parties.end(), kNotFound, "No such room");
        const auto& members = party->second.members;
        // The host counts as a player: with `max_players` at 4, the host and three guests fill the
        // room.
        Demand(std::ssize(members) < room.max_players, kForbidden, "The room is full");
        const auto kin = std::ranges::count(members | std::views::values, source, &Member::source);
        // Guests who share the host's source are exempt from the limit. For others the host is not
        // among `kin`, so only guests are counted.
        Demand(members.at(kHostTransportId).source == source || kin < kMaxGuestsPerSource,
               kForbidden, "The room takes no more guests from your address");
    }

    const auto shorten = [](const std::string& text) {
        return std::string(engine::TruncateUtf8(text, RoomTable::kLongestName));
    };
    auto& members = party->second.members;
    // The count does not go down when a guest leaves, so a late packet for one who has gone cannot
    // reach a newcomer.
    const TransportId id = as_host ? kHostTransportId : ++party->second.last_id;
    const RelayPlayer player{shorten(hello.player_id), shorten(hello.player_name), id};
    const std::string tag = TagOf(party->second, source);
    for (const auto& [member_id, member] : members) {  // the host alone learns the source
        const relay::Entered news{player, member_id == kHostTransportId ? tag : ""};
        lines.Send(member.link, relay::Encode(news).Data(), kReliable, member.link);
    }
    // Added only after the news has gone out, so the newcomer is not told of its own coming; it
    // finds itself in the Welcome's list instead.
    members[id] = {link, player, source, tag};
    seats[link] = {party, id};
    table.SetPlayerCount(room.room_id, members.size());

    relay::Welcome welcome{.transport_id = id, .room = {room.custom_properties}};
    for (const auto& entry : members) welcome.players.push_back(entry.second.player);
    lines.Send(link, relay::Encode(welcome).Data(), kReliable, link);
}

void Switchboard::Obey(Seat host, relay::Kind kind, engine::BufferReader& reader) {
    const auto& [room_id, party] = *host.party;
    if (kind == relay::Kind::RoomProperties) {
        const auto update = ReadRecord<relay::RoomProperties>(reader);
        if (!IsWithinLimits(update.properties)) return;
        table.SetProperties(room_id, update.properties);
        // The host is told as well, and counts on this echo to know that its update has arrived.
        TellAll(party, update);
    } else if (kind == relay::Kind::Left) {
        const auto guest = party.members.find(ReadRecord<relay::Left>(reader).transport_id);
        if (guest == party.members.end() || guest->first == kHostTransportId) return;
        const Link link = guest->second.link;
        // Dropped before hanging up, so the others hear of it at once, and the later end of the
        // connection finds no seat and does nothing.
        Drop(link);
        lines.HangUp(link);
    }
}

void Switchboard::Forward(Seat from, const relay::Data& data) {
    // Exactly one end must be the host. From 3 to 0 passes, while from 3 to 5 or from 0 to 0 is
    // dropped.
    if ((from.id == kHostTransportId) == (data.peer == kHostTransportId)) return;
    const auto& members = from.party->second.members;
    const auto to = members.find(data.peer);
    if (to == members.end() || data.packet.size() > engine::kMaxPacketSize) return;
    const relay::Data passed_on{from.id, data.mode, data.packet};
    // The guest pays in both directions, so its traffic is never charged to the host.
    const Link guest = from.id == kHostTransportId ? to->second.link : members.at(from.id).link;
    lines.Send(to->second.link, relay::Encode(passed_on).Data(), data.mode, guest);
}

void Switchboard::Drop(Link link) {
    const auto found = seats.find(link);
    if (found == seats.end()) return;
    // Copied, because the entry is erased while its party is still needed.
    const Seat seat = found->second;
    auto& [room_id, party] = *seat.party;
    seats.erase(found);
    party.members.erase(seat.id);
    // The host is already out of the members, so only its guests are told why the room ends.
    if (seat.id == kHostTransportId) return Disband(seat.party, "The host has left");
    table.SetPlayerCount(room_id, party.members.size());
    TellAll(party, relay::Left{seat.id});
}

void Switchboard::EmptyClosedRooms() {
    for (auto next = parties.begin(); next != parties.end();) {
        // The iterator moves on first, because Disband erases the party it is given.
        const auto party = next++;
        if (!table.IsOpen(party->first)) Disband(party, "The room was closed");
    }
}

void Switchboard::Refuse(Link link, const std::string& reason) {
    lines.Send(link, relay::Encode(relay::Refused{reason}).Data(), kReliable, link);
    lines.HangUp(link);
}

void Switchboard::Disband(Parties::iterator party, const std::string& reason) {
    for (const auto& [id, member] : party->second.members) {
        seats.erase(member.link);
        Refuse(member.link, reason);
    }
    // This must come before the erase, which destroys the key it reads.
    table.SetPlayerCount(party->first, 0);
    parties.erase(party);
}

}  // namespace services
