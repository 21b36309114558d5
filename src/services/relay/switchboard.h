#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>

#include "services/relay/relay_protocol.h"
#include "services/rooms/room_table.h"

namespace services {

/// The relay's rules, apart from its socket: who sits in which room, and where a message may go.
/// A guest reaches only its host, and a host only its own guests.
class Switchboard {
public:
    /// What connections from one source may hold of a room whose host is not of that source, so
    /// that a stranger who dials again and again cannot fill it.
    static constexpr std::ptrdiff_t kMaxGuestsPerSource = 3;

    /// A connection to the relay.
    using Link = uint32_t;

    class Lines {
    public:
        /// `payer` is whom what waits to be delivered counts against: a guest, for all that passes
        /// between it and its host, and otherwise the peer that it goes to.
        virtual void Send(Link to, std::span<const uint8_t> message, engine::DeliveryMode mode,
                          Link payer) = 0;
        /// After what was sent. Nothing more may be received from it.
        virtual void HangUp(Link link) = 0;
        /// The share of addresses that the connection comes from (engine::ShareOf).
        virtual std::string SourceOf(Link link) const = 0;

    protected:
        ~Lines() = default;
    };

    Switchboard(RoomTable& table, Lines& lines) : table(table), lines(lines) {}

    /// Takes any bytes at all.
    void Receive(Link from, std::span<const uint8_t> message);
    /// The connection is gone. When it was a host's, its guests go too.
    void Drop(Link link);
    /// Sends away those whose rooms have been closed through the room service.
    void EmptyClosedRooms();
    bool IsSeated(Link link) const { return seats.contains(link); }

private:
    struct Member {
        Link link;
        RelayPlayer player;
        std::string source;
        /// What the host is told of the source: the same for members of one source, and
        /// meaningless outside the room.
        std::string source_tag;
    };
    /// The connected part of a room. It has a host for as long as it exists.
    struct Party {
        std::map<TransportId, Member> members;
        TransportId last_id = kHostTransportId;
        uint32_t last_tag = 0;
    };
    using Parties = std::map<std::string, Party>;
    struct Seat {
        Parties::iterator party;
        TransportId id;
    };

    void Admit(Link link, const relay::Hello& hello);
    void Obey(Seat host, relay::Kind kind, engine::BufferReader& reader);
    void Forward(Seat from, const relay::Data& data);
    void Refuse(Link link, const std::string& reason);
    void Disband(Parties::iterator party, const std::string& reason);
    template <class Message>
    void TellAll(const Party& party, const Message& message);
    std::string TagOf(Party& party, const std::string& source);

    RoomTable& table;
    Lines& lines;
    Parties parties;  ///< By room id.
    std::unordered_map<Link, Seat> seats;
};

}  // namespace services
