/*
 * Gives positions and rotations three outward forms: bracketed text, a run of floats for the
 * network and named fields for records. In each of them the components go in the order x, y, z,
 * with a rotation's w last.
 */
#include "net/vector_data.h"

#include "engine/assets/fields.h"
#include "engine/base/text.h"
#include "engine/multiplayer/buffer.h"

namespace Tarnwire {

std::string Vector3Data::ToString() const {
    return engine::Format("[{}, {}, {}]", x, y, z);
}

void Vector3Data::NetworkSerialize(engine::BufferSerializer& wire) {
    wire(x, y, z);
}

void Vector3Data::Describe(engine::Fields& fields) {
    fields("x", x);
    fields("y", y);
    fields("z", z);
}

std::string QuaternionData::ToString() const {
    return engine::Format("[{}, {}, {}, {}]", x, y, z, w);
}

void QuaternionData::NetworkSerialize(engine::BufferSerializer& wire) {
    wire(x, y, z, w);
}

void QuaternionData::Describe(engine::Fields& fields) {
    fields("x", x);
    fields("y", y);
    fields("z", z);
    fields("w", w);
}

}  // namespace Tarnwire
