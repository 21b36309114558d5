#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/fields.h"

// Described records as JSON bodies: an object with a member for each field, in order and without
// white space. Enumerations are numbers. An empty std::optional is left out, and a null shared
// record with a `kTypeName` is written with its default values. Any thread may call these.
namespace engine {

std::string WriteJson(const void* value, const FieldType& type);
/// Unknown keys are ignored, and fields that are missing or null are left as they are. False when
/// the text is not JSON, or a value does not fit its field.
bool ReadJson(std::string_view text, void* value, const FieldType& type);

template <class T>
std::string ToJson(const T& record) {
    return WriteJson(&record, FieldTypeOf<T>());
}

template <class T>
std::optional<T> FromJson(std::string_view text) {
    T record{};
    if (!ReadJson(text, &record, FieldTypeOf<T>())) return std::nullopt;
    return record;
}

}  // namespace engine
