/*
 * Turns described values into JSON text and back by recursing over their FieldType. Write
 * dispatches on the kind to records, holders, lists and maps and leaves the rest to WithScalar;
 * Read mirrors it, fills the value in place and gives up at the first misfit, so a failed read can
 * leave the value partly changed. A kind that JSON cannot hold, or a map whose keys are not texts,
 * throws std::logic_error, because the fault is in the described type and not in the text.
 */
#include "engine/assets/json_record.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace engine {
namespace {

/// Calls `visit` with the value as its own type, which must be a number, a flag or a text.
template <class Visit>
auto WithScalar(void* value, FieldKind kind, Visit visit) {
    using detail::As;
    // clang-format off
    switch (kind) {
        case FieldKind::Bool: return visit(As<bool>(value));
        case FieldKind::UInt8: return visit(As<uint8_t>(value));
        case FieldKind::Int16: return visit(As<int16_t>(value));
        case FieldKind::UInt16: return visit(As<uint16_t>(value));
        // Enumerations share the int32_t case, so the range check on reading is that of int32_t
        // and not of the enumerators.
        case FieldKind::Enum:
        case FieldKind::Int32: return visit(As<int32_t>(value));
        case FieldKind::UInt32: return visit(As<uint32_t>(value));
        case FieldKind::Int64: return visit(As<int64_t>(value));
        case FieldKind::UInt64: return visit(As<uint64_t>(value));
        case FieldKind::Float: return visit(As<float>(value));
        case FieldKind::Double: return visit(As<double>(value));
        case FieldKind::String: return visit(As<std::string>(value));
        default: throw std::logic_error("a JSON body cannot hold a field of this kind");
    }
    // clang-format on
}

void RequireTextKeys(const FieldType& map) {
    // Checked before any key is touched, because the callers then take each key pointer as a
    // std::string.
    if (map.key().kind != FieldKind::String) throw std::logic_error("JSON keys are texts");
}

using Written = nlohmann::ordered_json;

Written Write(void* value, const FieldType& type);

Written WriteRecord(void* record, const FieldType& type) {
    Written object = Written::object();
    ForEachField(record, type, [&](std::string_view name, void* value, const FieldType& field) {
        // Tested here because only a record can leave a member out. An empty optional inside a
        // list or a map goes to WriteHeld instead and still takes up its place.
        if (field.kind == FieldKind::Optional && !field.get(value)) return;
        object[std::string(name)] = Write(value, field);
    });
    return object;
}

Written WriteHeld(void* holder, const FieldType& type) {
    const FieldType& element = type.element();
    if (void* held = type.get(holder)) return Write(held, element);
    Written absent;
    // Without with_default the result stays JSON null, which is what a default-constructed Written
    // holds.
    if (element.with_default) {
        element.with_default([&](void* record) { absent = WriteRecord(record, element); });
    }
    return absent;
}

Written Write(void* value, const FieldType& type) {
    switch (type.kind) {
        case FieldKind::Record: return WriteRecord(value, type);
        case FieldKind::Shared:
        case FieldKind::Optional: return WriteHeld(value, type);
        case FieldKind::List: {
            Written array = Written::array();
            for (size_t i = 0; i < type.size(value); ++i) {
                array.push_back(Write(type.at(value, i), type.element()));
            }
            return array;
        }
        case FieldKind::Map: {
            RequireTextKeys(type);
            Written object = Written::object();
            type.for_each(value, [&](void* key, void* element) {
                object[detail::As<std::string>(key)] = Write(element, type.element());
            });
            return object;
        }
        default:
            return WithScalar(value, type.kind, [](const auto& scalar) { return Written(scalar); });
    }
}

// The ordered kind of object would take quadratic time over a stranger's thousands of keys.
using Parsed = nlohmann::json;

template <class T>
bool Fits(const Parsed& json) {
    if constexpr (std::is_same_v<T, bool>) {
        return json.is_boolean();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return json.is_string();
    } else if constexpr (std::is_floating_point_v<T>) {
        // Compared as a double before any conversion, so 1e39 is refused for a float instead of
        // overflowing it.
        return json.is_number() && std::abs(json.get<double>()) <= std::numeric_limits<T>::max();
    } else {
        // Unsigned numbers go first because is_number_integer is true for them too, and reading
        // one above the int64_t maximum as int64_t would change its value. For a uint8_t, 300 is
        // refused here and -1 on the next line; 1.0 is a floating-point number and fits no
        // integer.
        if (json.is_number_unsigned()) return std::in_range<T>(json.get<uint64_t>());
        return json.is_number_integer() && std::in_range<T>(json.get<int64_t>());
    }
}

bool Read(const Parsed& json, void* value, const FieldType& type);

bool ReadRecord(const Parsed& json, void* record, const FieldType& type) {
    bool sound = json.is_object();
    ForEachField(record, type, [&](std::string_view name, void* value, const FieldType& field) {
        // On anything but an object find gives end(), so the walk, which cannot be stopped early,
        // reads nothing once `sound` is false.
        const auto member = json.find(name);
        if (sound && member != json.end() && !member->is_null())
            sound = Read(*member, value, field);
    });
    return sound;
}

bool ReadList(const Parsed& json, void* list, const FieldType& type) {
    if (!json.is_array()) return false;
    // Cleared only when the JSON is known to be an array, so a value of the wrong kind leaves the
    // old list alone.
    type.clear(list);
    for (const Parsed& element : json) {
        // Null is skipped only as a member of a record. Here it reaches Read and fits no kind, so
        // [1, null] fails for a list of int32_t after the 1 has been appended.
        if (!Read(element, type.append(list), type.element())) return false;
    }
    return true;
}

bool ReadMap(const Parsed& json, void* map, const FieldType& type) {
    RequireTextKeys(type);
    if (!json.is_object()) return false;
    type.clear(map);
    for (const auto& member : json.items()) {
        const auto fill_key = [&](void* key) { detail::As<std::string>(key) = member.key(); };
        if (!Read(member.value(), type.insert(map, fill_key), type.element())) return false;
    }
    return true;
}

bool Read(const Parsed& json, void* value, const FieldType& type) {
    switch (type.kind) {
        case FieldKind::Record: return ReadRecord(json, value, type);
        case FieldKind::Shared:
        case FieldKind::Optional: return Read(json, type.make(value), type.element());
        case FieldKind::List: return ReadList(json, value, type);
        case FieldKind::Map: return ReadMap(json, value, type);
        default:
            return WithScalar(value, type.kind, [&]<class T>(T& scalar) {
                // The check comes before the assignment, so a misfit leaves this scalar as it was.
                if (!Fits<T>(json)) return false;
                scalar = json.get<T>();
                return true;
            });
    }
}

}  // namespace

// The text keeps non-ASCII characters as they are. Invalid UTF-8 is replaced by U+FFFD, where the
// default handler would make dump throw.
std::string WriteJson(const void* value, const FieldType& type) {
    // Describe is not const, but writing only looks.
    return Write(const_cast<void*>(value), type)
        .dump(-1, ' ', false, Written::error_handler_t::replace);
}

bool ReadJson(std::string_view text, void* value, const FieldType& type) {
    // With exceptions off, malformed text, including extra text after the value, gives a discarded
    // value, which becomes false below.
    const Parsed json = Parsed::parse(text, nullptr, /*allow_exceptions=*/false);
    return !json.is_discarded() && Read(json, value, type);
}

}  // namespace engine
