#pragma once

#include <string>
#include <string_view>

#include "engine/base/math.h"

namespace engine {
class BufferSerializer;
class Fields;
}  // namespace engine

namespace Tarnwire {

/// A position as messages and object graphs hold it. It converts to and from the engine's vector.
struct Vector3Data {
    static constexpr std::string_view kTypeName = "Tarnwire.Vector3Data";

    float x = 0, y = 0, z = 0;

    Vector3Data() = default;
    Vector3Data(float iX, float iY, float iZ) : x(iX), y(iY), z(iZ) {}
    Vector3Data(const engine::Vec3& vector) : Vector3Data(vector.x, vector.y, vector.z) {}
    operator engine::Vec3() const { return {x, y, z}; }

    static Vector3Data Zero() { return {}; }

    std::string ToString() const;
    void NetworkSerialize(engine::BufferSerializer& wire);
    void Describe(engine::Fields& fields);
};

/// A rotation as messages and object graphs hold it. Converting never normalises it.
struct QuaternionData {
    static constexpr std::string_view kTypeName = "Tarnwire.QuaternionData";

    float x = 0, y = 0, z = 0, w = 0;

    QuaternionData() = default;
    QuaternionData(float iX, float iY, float iZ, float iW) : x(iX), y(iY), z(iZ), w(iW) {}
    QuaternionData(const engine::Quat& rotation)
        : QuaternionData(rotation.x, rotation.y, rotation.z, rotation.w) {}
    operator engine::Quat() const { return {x, y, z, w}; }

    /// All four components 0, which is not the identity.
    static QuaternionData Zero() { return {}; }

    std::string ToString() const;
    void NetworkSerialize(engine::BufferSerializer& wire);
    void Describe(engine::Fields& fields);
};

}  // namespace Tarnwire
