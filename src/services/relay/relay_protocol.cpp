/*
 * Writes and reads those relay records that need more than a fixed list of fields, one function
 * serving both directions, so the order of the writer's fields must stay that of the reader's.
 */
#include "services/relay/relay_protocol.h"

namespace services::relay {

void RoomProperties::NetworkSerialize(engine::BufferSerializer& wire) {
    const size_t count = wire.Count(properties.size());
    if (wire.IsWriter()) {
        for (auto& [key, value] : properties) wire(key, value);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        std::string key;
        wire(key);
        wire(properties[key]);
    }
}

void Data::NetworkSerialize(engine::BufferSerializer& wire) {
    wire(peer, mode);
    if (wire.IsWriter()) return wire.Writer().WriteBytes(packet);
    // The packet carries no length: it is all that remains of the message, so it must come last.
    packet = wire.Reader().ReadRest();
    if (!IsValid(mode)) throw engine::BufferError("no such delivery mode");
}

void Entered::NetworkSerialize(engine::BufferSerializer& wire) {
    wire(player);
    if (wire.IsWriter() || wire.Reader().Remaining() > 0) wire(source);
}

}  // namespace services::relay
