/*
 * Speaks ENet's wire protocol by hand over a UDP socket to the relay, which lets a test choose
 * when to read and leave a packet unfinished. `Dial` asks for a connection; when `Take` sees the
 * answer, it keeps the peer id and sends the hello. Later messages go through `SendReliable` and
 * `Queue` and stay in `in_flight` until acknowledged. Nothing happens in the background: `Serve`
 * must be called repeatedly to read, to resend and to acknowledge.
 */
#include "support/wire_peer.h"

#include <arpa/inet.h>
#include <enet/protocol.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>

#include "support/own_network.h"

namespace test {
namespace {

using namespace std::chrono_literals;
using services::relay::Kind;

constexpr size_t kMtu = 1400;
constexpr size_t kHeaderSize = sizeof(ENetProtocolHeader);  // always with the time of sending
// 1400 - 4 - 24 = 1372 bytes. A whole message of that size fits as well, as its head is shorter
// than a fragment's.
constexpr size_t kFragmentData = kMtu - kHeaderSize - sizeof(ENetProtocolSendFragment);
constexpr auto kResendAfter = 400ms;
// Set in a command's first byte, it asks the receiver to acknowledge that command.
constexpr uint8_t kAcknowledge = ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE;

template <class Record>
std::vector<uint8_t> Bytes(const Record& record, std::span<const uint8_t> data = {}) {
    // ENet packs its records, so their memory is already the wire layout. The caller must have put
    // the fields in network order.
    std::vector<uint8_t> bytes(sizeof record + data.size());
    std::memcpy(bytes.data(), &record, sizeof record);
    std::ranges::copy(data, bytes.begin() + sizeof record);
    return bytes;
}

/// The head of piece `number` of a packet of `total` bytes sent in `count` pieces.
ENetProtocolSendFragment Fragment(uint16_t start, size_t piece, size_t count, size_t total,
                                  size_t number = 0, size_t offset = 0) {
    ENetProtocolSendFragment fragment{};
    fragment.header.command = ENET_PROTOCOL_COMMAND_SEND_FRAGMENT;
    // Every piece names the number of the first one, by which the receiver puts them together. The
    // piece's own number is filled in by `Queue`.
    fragment.startSequenceNumber = htons(start);
    fragment.dataLength = htons(static_cast<uint16_t>(piece));
    fragment.fragmentCount = htonl(static_cast<uint32_t>(count));
    fragment.fragmentNumber = htonl(static_cast<uint32_t>(number));
    fragment.totalLength = htonl(static_cast<uint32_t>(total));
    fragment.fragmentOffset = htonl(static_cast<uint32_t>(offset));
    return fragment;
}

uint16_t Now() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The header has 16 bits for the time, so it wraps about every 65.5 seconds. Only differences
    // between such times mean anything.
    return static_cast<uint16_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

/// The size of a command on the wire, with the data that follows it; zero for one not known.
size_t SizeOf(std::span<const uint8_t> command) {
    ENetProtocol record{};
    // The rest of a datagram may be shorter than the largest record. What is missing stays zero,
    // and `Take` compares the resulting size with what is really there.
    std::memcpy(&record, command.data(), std::min(command.size(), sizeof record));
    switch (record.header.command & ENET_PROTOCOL_COMMAND_MASK) {
        case ENET_PROTOCOL_COMMAND_ACKNOWLEDGE: return sizeof(ENetProtocolAcknowledge);
        case ENET_PROTOCOL_COMMAND_CONNECT: return sizeof(ENetProtocolConnect);
        case ENET_PROTOCOL_COMMAND_VERIFY_CONNECT: return sizeof(ENetProtocolVerifyConnect);
        case ENET_PROTOCOL_COMMAND_DISCONNECT: return sizeof(ENetProtocolDisconnect);
        case ENET_PROTOCOL_COMMAND_PING: return sizeof(ENetProtocolPing);
        case ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT: return sizeof(ENetProtocolBandwidthLimit);
        case ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE: return sizeof(ENetProtocolThrottleConfigure);
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            return sizeof(ENetProtocolSendReliable) + ntohs(record.sendReliable.dataLength);
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
            return sizeof(ENetProtocolSendUnreliable) + ntohs(record.sendUnreliable.dataLength);
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
            return sizeof(ENetProtocolSendUnsequenced) + ntohs(record.sendUnsequenced.dataLength);
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            return sizeof(ENetProtocolSendFragment) + ntohs(record.sendFragment.dataLength);
        default: return 0;
    }
}

}  // namespace

WirePeer::WirePeer(uint16_t relay_port, services::relay::Hello hello, const std::string& source,
                   const std::string& relay)
    : hello(std::move(hello)), socket(SocketFrom(source, SOCK_DGRAM | SOCK_NONBLOCK)) {
    sockaddr_in to{.sin_family = AF_INET, .sin_port = htons(relay_port), .sin_addr = {}};
    // Connecting a UDP socket sends nothing. It fixes the address, so that `Transmit` needs none
    // and only datagrams from the relay are received.
    if (inet_pton(AF_INET, relay.c_str(), &to.sin_addr) != 1 ||
        connect(socket.Get(), reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        throw std::runtime_error("no socket to the relay");
    }
    // The relay's answer must repeat this id, which tells it from an answer to some other peer.
    connect_id = std::random_device{}();
    Dial();
}

void WirePeer::Dial() {
    ENetProtocolConnect dial{};
    // Each redial repeats the same number and the same connect id, so it remains one request and
    // does not ask for a second connection. It bypasses `Queue`, as `Serve` repeats it until
    // `connected`.
    dial.header = {ENET_PROTOCOL_COMMAND_CONNECT | kAcknowledge, 0xFF, htons(1)};
    dial.outgoingPeerID = htons(0);
    dial.incomingSessionID = dial.outgoingSessionID = 0xFF;
    dial.mtu = htonl(kMtu);
    dial.windowSize = htonl(ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
    dial.channelCount = htonl(2);
    dial.packetThrottleInterval = htonl(5000);
    dial.packetThrottleAcceleration = dial.packetThrottleDeceleration = htonl(2);
    // Goes out without a change of byte order and is compared the same way in `Take`, as ENet
    // hands it back untouched.
    dial.connectID = connect_id;
    Transmit(Bytes(dial));
    dialed = Clock::now();
}

void WirePeer::Serve(size_t most_datagrams) {
    uint8_t datagram[ENET_PROTOCOL_MAXIMUM_MTU];
    // The socket does not block, so an empty one ends the loop with an error. Whatever exceeds
    // `most_datagrams` stays in the socket, which lets a test play a slow reader.
    for (ssize_t got;
         most_datagrams > 0 && (got = recv(socket.Get(), datagram, sizeof datagram, 0)) > 0;
         --most_datagrams) {
        Take({datagram, static_cast<size_t>(got)});
    }
    const Clock::time_point now = Clock::now();
    if (!connected && !gone && now - dialed >= kResendAfter) Dial();
    for (auto& [sequence, command] : in_flight) {
        // Resends the same bytes under the same number, so the relay can recognise a repeat. The
        // time is renewed, so the next repeat waits another 400 ms.
        if (now - command.sent < kResendAfter) continue;
        command.sent = now;
        Transmit(command.bytes);
    }
    // Rounded down to whole records, so none is split between datagrams: 1396 / 8 gives 174 of
    // them, or 1392 bytes.
    constexpr size_t kAcknowledgementsEach =
        (kMtu - kHeaderSize) / sizeof(ENetProtocolAcknowledge) * sizeof(ENetProtocolAcknowledge);
    for (size_t at = 0; at < acknowledgements.size(); at += kAcknowledgementsEach) {
        const size_t length = std::min(acknowledgements.size() - at, kAcknowledgementsEach);
        Transmit({acknowledgements.data() + at, length});
    }
    // Acknowledgements are sent once. If one is lost, the relay repeats its command and `Take`
    // acknowledges it again.
    acknowledgements.clear();
}

// Wraps the packet in a relay message for `to`. Wait until `connected` before calling: the hello
// is queued only then, and an earlier packet would go ahead of it.
void WirePeer::Send(services::TransportId to, std::span<const uint8_t> packet) {
    const auto message =
        services::relay::Encode(services::relay::Data{to, engine::DeliveryMode::Reliable, packet});
    SendReliable(message.Data());
}

void WirePeer::SendReliable(std::span<const uint8_t> bytes) {
    if (bytes.size() <= kFragmentData) {
        ENetProtocolSendReliable send{};
        send.header.command = ENET_PROTOCOL_COMMAND_SEND_RELIABLE;
        send.dataLength = htons(static_cast<uint16_t>(bytes.size()));
        return Queue(Bytes(send, bytes), bytes.size());
    }
    // Kept before the loop, as `Queue` advances `next_sequence` with each piece.
    const uint16_t start = next_sequence;
    // Rounded up: 3000 bytes make 3 pieces, of 1372, 1372 and 256.
    const size_t count = (bytes.size() + kFragmentData - 1) / kFragmentData;
    for (size_t number = 0; number < count; ++number) {
        const size_t offset = number * kFragmentData;
        const auto piece = bytes.subspan(offset, std::min(kFragmentData, bytes.size() - offset));
        Queue(Bytes(Fragment(start, piece.size(), count, bytes.size(), number, offset), piece),
              piece.size());
    }
}

// Announces a packet of `length` bytes but sends only its first piece, so the relay is left
// waiting for the rest. `length` must exceed one piece, as the one sent is full. ENet delivers
// reliable messages in order, so later ones on this channel wait behind the gap. For 3000 bytes,
// `Queue` uses one number and two more are skipped.
void WirePeer::Begin(size_t length) {
    const size_t count = (length + kFragmentData - 1) / kFragmentData;
    const std::vector<uint8_t> piece(kFragmentData, 'b');
    Queue(Bytes(Fragment(next_sequence, piece.size(), count, length), piece), piece.size());
    next_sequence += static_cast<uint16_t>(count - 1);  // the numbers of the rest, never sent
}

// Completes the command with the flag and its number, sends it at once and keeps it for `Serve` to
// repeat. Nothing holds it back, however much is unacknowledged. `payload` counts the data without
// the heads, and is subtracted again when the acknowledgement arrives.
void WirePeer::Queue(std::vector<uint8_t> command, size_t payload) {
    const uint16_t sequence = next_sequence++;
    command[0] |= kAcknowledge;
    const uint16_t wire_sequence = htons(sequence);
    // The number follows the command byte and the channel byte.
    std::memcpy(&command[2], &wire_sequence, sizeof wire_sequence);
    Transmit(command);
    unacknowledged += payload;
    in_flight[sequence] = {std::move(command), payload, Clock::now()};
}

void WirePeer::Transmit(std::span<const uint8_t> commands) {
    // `relay_peer_id` carries the session bits too, so one value serves every header.
    const ENetProtocolHeader header{htons(relay_peer_id | ENET_PROTOCOL_HEADER_FLAG_SENT_TIME),
                                    htons(Now())};
    std::vector<uint8_t> datagram = Bytes(header, commands);
    ::send(socket.Get(), datagram.data(), datagram.size(), 0);
}

void WirePeer::Take(std::span<const uint8_t> datagram) {
    if (datagram.size() < 2) return;
    uint16_t flags = 0;
    std::memcpy(&flags, datagram.data(), sizeof flags);
    // The time is in the header only when this flag is set, so the commands begin after either
    // four bytes or two.
    const bool timed = ntohs(flags) & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME;
    uint16_t sent_time = 0;
    if (timed && datagram.size() >= kHeaderSize) std::memcpy(&sent_time, &datagram[2], 2);
    for (auto rest = datagram.subspan(timed ? kHeaderSize : 2); !rest.empty();) {
        const size_t size = SizeOf(rest);
        // Without a size the start of the next command is unknown, so the rest is dropped.
        // Commands before it have already taken effect.
        if (size == 0 || size > rest.size()) return;
        ENetProtocol command{};
        std::memcpy(&command, rest.data(), std::min(size, sizeof command));
        const auto data = rest.subspan(0, size);
        rest = rest.subspan(size);
        // Whatever asks for it is acknowledged, repeats and kinds that are not read included;
        // otherwise the relay would go on resending.
        if (command.header.command & kAcknowledge) {
            ENetProtocolAcknowledge ack{};
            ack.header = {ENET_PROTOCOL_COMMAND_ACKNOWLEDGE, command.header.channelID,
                          command.header.reliableSequenceNumber};
            // Number and time go back as they came, already in network order.
            ack.receivedReliableSequenceNumber = command.header.reliableSequenceNumber;
            ack.receivedSentTime = sent_time;
            const auto bytes = Bytes(ack);
            acknowledgements.insert(acknowledgements.end(), bytes.begin(), bytes.end());
        }
        switch (command.header.command & ENET_PROTOCOL_COMMAND_MASK) {
            case ENET_PROTOCOL_COMMAND_ACKNOWLEDGE: {
                // Only channel 0 carries what `Queue` numbers. The dial is acknowledged on channel
                // 0xFF with number 1, which could be mistaken for a message with that number.
                if (command.header.channelID != 0) break;
                const auto found =
                    in_flight.find(ntohs(command.acknowledge.receivedReliableSequenceNumber));
                // A repeated acknowledgement finds nothing here, so `unacknowledged` is not
                // reduced twice.
                if (found == in_flight.end()) break;
                unacknowledged -= found->second.payload;
                in_flight.erase(found);
                break;
            }
            case ENET_PROTOCOL_COMMAND_VERIFY_CONNECT:
                // A repeated answer must not send a second hello.
                if (connected || command.verifyConnect.connectID != connect_id) break;
                connected = true;
                // Joins the id and the session into the form that the header expects.
                relay_peer_id = static_cast<uint16_t>(ntohs(command.verifyConnect.outgoingPeerID) |
                                                      (command.verifyConnect.outgoingSessionID
                                                       << ENET_PROTOCOL_HEADER_SESSION_SHIFT));
                SendReliable(services::relay::Encode(hello).Data());
                break;
            case ENET_PROTOCOL_COMMAND_DISCONNECT: gone = true; break;
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                if (command.header.channelID == 0)
                    Read(data.subspan(sizeof(ENetProtocolSendReliable)));
                break;
            // Fragments and unreliable data are acknowledged if they ask for it, but not read, so
            // they add nothing to `received`.
            default: break;
        }
    }
}

void WirePeer::Read(std::span<const uint8_t> message) {
    engine::BufferReader reader(message);
    try {
        const auto kind = reader.Read<Kind>();
        // Once true it stays true, whatever message follows.
        seated = seated || kind == Kind::Welcome;
        if (kind == Kind::Refused) {
            gone = true;
            refusal = engine::ReadRecord<services::relay::Refused>(reader).reason;
        } else if (kind == Kind::Data) {
            // Only the size of the inner packet is added, without the relay's own fields; the
            // content is not kept.
            received += engine::ReadRecord<services::relay::Data>(reader).packet.size();
        }
    } catch (const engine::BufferError&) {
        // The relay says nothing that a peer cannot read; a test sees it in what is missing.
    }
}

}  // namespace test
