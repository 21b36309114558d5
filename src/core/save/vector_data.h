#pragma once

#include "net/vector_data.h"

namespace Thistlewake {

/// A position in a save. It is the network's record, under the name that save files give it.
struct Vector3Data : Tarnwire::Vector3Data {
    static constexpr std::string_view kTypeName = "Thistlewake.Vector3Data";

    using Tarnwire::Vector3Data::Vector3Data;
    static Vector3Data Zero() { return {}; }
};

/// A rotation in a save, likewise.
struct QuaternionData : Tarnwire::QuaternionData {
    static constexpr std::string_view kTypeName = "Thistlewake.QuaternionData";

    using Tarnwire::QuaternionData::QuaternionData;
    static QuaternionData Zero() { return {}; }
};

}  // namespace Thistlewake
