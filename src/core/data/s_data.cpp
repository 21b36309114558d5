/*
 * Gives data assets an id, by default the asset's name, and sends references as that id alone.
 */
#include "core/data/s_data.h"

#include "engine/multiplayer/buffer.h"

namespace Thistlewake {

void IdData::Describe(engine::Fields& fields) {
    fields("id", id);
}

void IdData::OnLoaded() {
    if (id.empty()) id = Name();
}

void DataRef::NetworkSerialize(engine::BufferSerializer& wire) {
    wire(id);
}

}  // namespace Thistlewake
