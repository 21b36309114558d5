#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/field_type_of.h"

/// Object graphs in the published MS-NRBF format, driven by the records' field descriptions. It
/// needs no runtime, so any thread may call it.
///
/// A record has `Describe`, and a `static constexpr std::string_view kTypeName` that is its class
/// name in the stream. Its fields may be numbers, flags, texts, enumerations, DateTimes, records
/// (by value or shared), vectors and OrderedMaps.
namespace engine::nrbf {

class Schema;

namespace detail {

/// Null when the type cannot be written in this format.
std::shared_ptr<const Schema> MakeSchema(const FieldType& root);
std::vector<uint8_t> Write(const void* root, const Schema* schema);
/// Gives the reason for refusing the bytes, or the empty text.
std::string Read(std::span<const uint8_t> bytes, void* root, const Schema* schema);

template <class T>
const Schema* SchemaOf() {
    static const std::shared_ptr<const Schema> kSchema = MakeSchema(FieldTypeOf<T>());
    return kSchema.get();
}

}  // namespace detail

/// The record with all it refers to; a record held twice is written once. Empty when T has a field
/// that the format cannot hold.
template <class T>
std::vector<uint8_t> Encode(const T& record) {
    return detail::Write(&record, detail::SchemaOf<T>());
}

template <class T>
struct Decoded {
    std::shared_ptr<T> record;  ///< null when the bytes were refused
    std::string error;
};

/// Safe on any bytes. A stream may name only the classes that a T can hold, and may not lead in a
/// circle. A member that it lacks keeps its default; one that the record lacks is passed over.
template <class T>
Decoded<T> Decode(std::span<const uint8_t> bytes) {
    auto record = std::make_shared<T>();
    std::string error = detail::Read(bytes, record.get(), detail::SchemaOf<T>());
    if (!error.empty()) record = nullptr;
    return {std::move(record), std::move(error)};
}

}  // namespace engine::nrbf
