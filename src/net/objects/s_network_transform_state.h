/*
 * Holds one transform as nine floats with a time stamp and a set of bits, and reads or writes it
 * on the wire. An axis is numbered the same way throughout: its enum value is its index in values,
 * and its bit is one higher, because bit 0 tells local from world space. SetHas marks the axes
 * that NetworkSerialize is to carry.
 */
#pragma once

#include <array>
#include <cstdint>

#include "engine/base/math.h"
#include "engine/multiplayer/buffer.h"

namespace Tarnwire {

/// The nine numbers of a transform, in the order in which they travel.
enum class TransformAxis {
    // The order is relied on by values, the bit constants, Position, Rotation, Scale and the flags
    // in IsSynced. RotAngleY, for one, is 4, so it lives in values[4] and bit 5.
    PositionX,
    PositionY,
    PositionZ,
    RotAngleX,
    RotAngleY,
    RotAngleZ,
    ScaleX,
    ScaleY,
    ScaleZ
};
inline constexpr size_t kTransformAxisCount = 9;

/// A transform at one moment. Only the marked axes travel; the others read as 0.
struct SNetworkTransformState {
    static constexpr int k_InLocalSpaceBit = 0;
    static constexpr int k_PositionXBit = 1, k_PositionYBit = 2, k_PositionZBit = 3;
    static constexpr int k_RotAngleXBit = 4, k_RotAngleYBit = 5, k_RotAngleZBit = 6;
    static constexpr int k_ScaleXBit = 7, k_ScaleYBit = 8, k_ScaleZBit = 9;

    double SentTime = 0;
    // A local-space state with PositionX and ScaleZ marked holds 1 + 2 + 512 = 515.
    uint16_t m_Bitset = 0;
    std::array<float, kTransformAxisCount> values{};

    bool InLocalSpace() const { return Bit(k_InLocalSpaceBit); }
    void SetInLocalSpace(bool on) { SetBit(k_InLocalSpaceBit, on); }
    bool HasPositionX() const { return Bit(k_PositionXBit); }
    bool HasPositionY() const { return Bit(k_PositionYBit); }
    bool HasPositionZ() const { return Bit(k_PositionZBit); }
    bool HasRotAngleX() const { return Bit(k_RotAngleXBit); }
    bool HasRotAngleY() const { return Bit(k_RotAngleYBit); }
    bool HasRotAngleZ() const { return Bit(k_RotAngleZBit); }
    bool HasScaleX() const { return Bit(k_ScaleXBit); }
    bool HasScaleY() const { return Bit(k_ScaleYBit); }
    bool HasScaleZ() const { return Bit(k_ScaleZBit); }
    bool Has(TransformAxis axis) const { return Bit(k_PositionXBit + static_cast<int>(axis)); }
    void SetHas(TransformAxis axis, bool on) {
        SetBit(k_PositionXBit + static_cast<int>(axis), on);
    }

    float& operator[](TransformAxis axis) { return values[static_cast<size_t>(axis)]; }
    float operator[](TransformAxis axis) const { return values[static_cast<size_t>(axis)]; }

    engine::Vec3 Position() const { return {values[0], values[1], values[2]}; }
    /// Euler angles.
    engine::Vec3 Rotation() const { return {values[3], values[4], values[5]}; }
    engine::Vec3 Scale() const { return {values[6], values[7], values[8]}; }
    // Leaves the marks alone; a caller that wants the numbers to travel sets them separately.
    void SetValues(engine::Vec3 position, engine::Vec3 angles, engine::Vec3 scale) {
        values = {position.x, position.y, position.z, angles.x, angles.y,
                  angles.z,   scale.x,    scale.y,    scale.z};
    }

    void NetworkSerialize(engine::BufferSerializer& wire) {
        // The same code writes and reads. The bits go first because the reader needs them to know
        // which floats follow.
        wire(SentTime, m_Bitset);
        for (size_t i = 0; i < values.size(); ++i) {
            if (Has(static_cast<TransformAxis>(i))) wire(values[i]);
        }
        // Checked on reading, since OnRefresh and OnTeleport order states by SentTime: an infinite
        // stamp would shut out later states, and a NaN compares false with everything.
        const bool is_finite = std::isfinite(SentTime) && Position().IsFinite() &&
                               Rotation().IsFinite() && Scale().IsFinite();
        if (wire.IsReader() && !is_finite) throw engine::BufferError("a transform is not finite");
    }

private:
    bool Bit(int bit) const { return (m_Bitset >> bit & 1) != 0; }
    void SetBit(int bit, bool on) { m_Bitset = on ? m_Bitset | 1 << bit : m_Bitset & ~(1 << bit); }
};

}  // namespace Tarnwire
