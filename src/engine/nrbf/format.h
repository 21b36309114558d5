#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

// The vocabulary of MS-NRBF, shared by the reader and the writer.
namespace engine::nrbf {

static_assert(std::endian::native == std::endian::little,
              "values are copied as they lie in memory");

/// Why a stream or a type was refused. It never leaves Encode or Decode.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The byte that opens every record.
enum class RecordTag : uint8_t {
    Header = 0,
    ClassWithId = 1,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    String = 6,
    Array = 7,
    TypedPrimitive = 8,
    Reference = 9,
    Null = 10,
    MessageEnd = 11,
    Library = 12,
    NullRun8 = 13,
    NullRun32 = 14,
    PrimitiveArray = 15,
    ObjectArray = 16,
    StringArray = 17,
};

/// How a class record declares a member, and an array its elements.
enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class Primitive : uint8_t {
    None = 0,  ///< not of the format: the value is a record of its own
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

/// The width in bytes; 0 where it varies, and for a byte that names no primitive.
constexpr size_t SizeOf(Primitive primitive) {
    using enum Primitive;
    switch (primitive) {
        case Boolean:
        case Byte:
        case SByte: return 1;
        case Int16:
        case UInt16: return 2;
        case Int32:
        case UInt32:
        case Single: return 4;
        case Int64:
        case UInt64:
        case Double:
        case TimeSpan:
        case DateTime: return 8;
        default: return 0;
    }
}

inline constexpr int32_t kMajorVersion = 1;
inline constexpr int32_t kMinorVersion = 0;

/// The shape of an Array record with one dimension that starts at 0.
inline constexpr uint8_t kSingleDimension = 0;

/// How deep objects may nest, in the stream or through references.
inline constexpr int kMaxDepth = 32;

/// The bytes of a Reference record.
inline constexpr size_t kReferenceSize = 5;

/// A reader copies a text or a collection once for each reference to it, so a few bytes could ask
/// for gigabytes. It gives up beyond this much work for each byte of the stream.
inline constexpr size_t kMaxExpansion = 32;

/// The longest text that is written once and then referred to. With it, no stream of ours can
/// exceed kMaxExpansion.
inline constexpr size_t kMaxSharedText = (kReferenceSize - 1) * kMaxExpansion;

}  // namespace engine::nrbf
