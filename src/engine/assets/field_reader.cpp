/*
 * Turns JSON into C++ values by walking FieldType tables. `Read` picks a reader by kind, and
 * containers and records come back to `Read` for what they hold, with a `Place` one key deeper so
 * that an error can name the spot. A mismatch ends in `Place::Reject`, which does not return, so
 * the lines after a check rely on it. Values are written as they are read, so a rejection midway
 * leaves the earlier ones changed. References to objects and bound operations go through virtual
 * methods, which here refuse them.
 */
#include "engine/assets/field_reader.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstring>
#include <utility>

#include "engine/scene/runtime.h"

namespace engine {
namespace {

using detail::As;

// The range check reads the number in the signedness that JSON stored it with, so that a value
// above the int64 range does not turn negative. For a `std::uint8_t`, 300 and -1 are both out of
// range; 1.0 is stored as a float and is not whole.
template <class Int>
Int ReadInteger(const Json& json, const Place& place) {
    if (!json.is_number_integer()) place.Reject("expected a whole number");
    const bool fits = json.is_number_unsigned() ? std::in_range<Int>(json.get<std::uint64_t>())
                                                : std::in_range<Int>(json.get<std::int64_t>());
    if (!fits) place.Reject("the number is out of range");
    return json.get<Int>();
}

double ReadNumber(const Json& json, const Place& place) {
    if (!json.is_number()) place.Reject("expected a number");
    return json.get<double>();
}

float ReadFloat(const Json& json, const Place& place) {
    const auto number = static_cast<float>(ReadNumber(json, place));
    // Checked after the narrowing, because 1e39 is finite as a double but too large for a float.
    if (!std::isfinite(number)) place.Reject("the number is out of range");
    return number;
}

// The result refers into `json` and lives no longer than it does.
const std::string& ReadText(const Json& json, const Place& place) {
    if (!json.is_string()) place.Reject("expected a text");
    return json.get_ref<const std::string&>();
}

/// A list of `count` numbers, or one number for all.
std::array<float, 4> ReadFloats(const Json& json, std::size_t count, const Place& place) {
    if (!json.is_number() && (!json.is_array() || json.size() != count)) {
        place.Reject(Format("expected {} numbers", count));
    }
    // `count` is at most 4. Slots past it stay 1, which gives a colour of three numbers its full
    // alpha: a lone 2 with a count of 3 becomes 2, 2, 2, 1.
    std::array<float, 4> numbers{1, 1, 1, 1};
    for (std::size_t i = 0; i < count; ++i) {
        numbers[i] = ReadFloat(json.is_number() ? json : json[i], place);
    }
    return numbers;
}

Vec2 ReadVec2(const Json& json, const Place& place) {
    const auto numbers = ReadFloats(json, 2, place);
    return {numbers[0], numbers[1]};
}

Vec3 ReadVec3(const Json& json, const Place& place) {
    const auto numbers = ReadFloats(json, 3, place);
    return {numbers[0], numbers[1], numbers[2]};
}

// A lone number has to be caught before `ReadVec3`, which would spread it over all three angles.
Quat ReadRotation(const Json& json, const Place& place) {
    return json.is_number() ? Quat::Yaw(ReadFloat(json, place))
                            : Quat::Euler(ReadVec3(json, place));
}

Color ReadColor(const Json& json, const Place& place) {
    if (!json.is_string()) {
        // A lone number has size 1 and so takes the three-number path: 0.5 gives the grey 0.5,
        // 0.5, 0.5 with alpha 1. Only a list of four sets alpha.
        const auto [r, g, b, a] = ReadFloats(json, json.size() == 4 ? 4 : 3, place);
        return {r, g, b, a};
    }
    std::string text = ReadText(json, place);
    // Text without a '#' is a palette name. What the palette returns goes through the same parse
    // as a colour written out in the asset.
    if (!text.starts_with('#')) text = Local<AssetLibrary>().PaletteColor(text, place);
    const std::optional<Color> color = Color::FromHex(text);
    if (!color) place.Reject("expected a colour such as \"#ffcc00\"");
    return *color;
}

// Builds a new mask, so the listed layers replace the field's old ones instead of adding to them.
// The text "all" is tested first because the next check refuses anything but a list.
LayerMask ReadLayerMask(const Json& json, const Place& place) {
    if (json == "all") return LayerMask::All();
    if (!json.is_array()) place.Reject("expected a list of layers, or \"all\"");
    LayerMask mask;
    for (const Json& item : json) {
        const int layer = ReadInteger<int>(item, place);
        if (layer < 0 || layer > 31) place.Reject("a layer is 0 to 31");
        mask = mask | LayerMask::Of(layer);
    }
    return mask;
}

void ReadEnum(const Json& json, void* value, const FieldType& type, const Place& place) {
    if (!type.enumerators) place.Reject(Format("{} lacks its ENGINE_ENUM", ShortName(*type.id)));
    const EnumInfo& info = type.enumerators();
    // Anything but a text ends up as no value, so a bare number is refused with the same message
    // as an unknown name, even if an enumerator has that value.
    const auto number = json.is_string() ? info.ValueOf(ReadText(json, place)) : std::nullopt;
    if (!number) place.Reject(Format("expected one of {}", info.names));
    // The enum's type is unknown here, so the int is copied in as bytes. This relies on
    // `MakeFieldType` asserting that a described enum has the size of an int.
    std::memcpy(value, &*number, sizeof(int));
}

// An object is an asset written in place; anything else must be the text of a path. The library
// may return another class than the wanted one, so `set_asset` has the last word, and it has
// already nulled the field when it refuses.
void ReadAsset(const Json& json, void* value, const FieldType& type, const Place& place) {
    auto& library = Local<AssetLibrary>();
    Asset& asset = json.is_object() ? library.LoadInline(json, *type.id, place)
                                    : library.Load(ReadText(json, place), *type.id, &place);
    if (!type.set_asset(value, &asset)) {
        place.Reject(
            Format("expected a {}, not a {}", ShortName(*type.id), ShortName(typeid(asset))));
    }
}

}  // namespace

void FieldReader::Read(const Json& json, void* value, const FieldType& type, const Place& place) {
    // Null means "leave as it is": a member keeps its default, an optional keeps what it holds,
    // and a null in a list leaves the new element at its default.
    if (json.is_null()) return;
    // clang-format off
    switch (type.kind) {
        case FieldKind::Bool:
            if (!json.is_boolean()) place.Reject("expected true or false");
            As<bool>(value) = json.get<bool>();
            break;
        case FieldKind::UInt8:  As<std::uint8_t>(value) = ReadInteger<std::uint8_t>(json, place); break;
        case FieldKind::Int16:  As<std::int16_t>(value) = ReadInteger<std::int16_t>(json, place); break;
        case FieldKind::UInt16: As<std::uint16_t>(value) = ReadInteger<std::uint16_t>(json, place); break;
        case FieldKind::Int32:  As<std::int32_t>(value) = ReadInteger<std::int32_t>(json, place); break;
        case FieldKind::UInt32: As<std::uint32_t>(value) = ReadInteger<std::uint32_t>(json, place); break;
        case FieldKind::Int64:  As<std::int64_t>(value) = ReadInteger<std::int64_t>(json, place); break;
        case FieldKind::UInt64: As<std::uint64_t>(value) = ReadInteger<std::uint64_t>(json, place); break;
        case FieldKind::Float:     As<float>(value) = ReadFloat(json, place); break;
        case FieldKind::Double:    As<double>(value) = ReadNumber(json, place); break;
        case FieldKind::String:    As<std::string>(value) = ReadText(json, place); break;
        case FieldKind::Vec2:      As<Vec2>(value) = ReadVec2(json, place); break;
        case FieldKind::Vec3:      As<Vec3>(value) = ReadVec3(json, place); break;
        case FieldKind::Quat:      As<Quat>(value) = ReadRotation(json, place); break;
        case FieldKind::Color:     As<Color>(value) = ReadColor(json, place); break;
        case FieldKind::LayerMask: As<LayerMask>(value) = ReadLayerMask(json, place); break;
        case FieldKind::Enum:      ReadEnum(json, value, type, place); break;
        case FieldKind::List:      ReadList(json, value, type, place); break;
        case FieldKind::Map:       ReadMap(json, value, type, place); break;
        case FieldKind::Record:    ReadRecord(json, value, type, place); break;
        // `make` puts a new default value in first, so members that the JSON omits get their
        // defaults and not what the optional held before.
        case FieldKind::Optional:  Read(json, type.make(value), type.element(), place); break;
        case FieldKind::Asset:     ReadAsset(json, value, type, place); break;
        case FieldKind::Ref:       ReadRef(ReadText(json, place), value, type, place); break;
        case FieldKind::Call:      ReadCall(ReadText(json, place), As<Call>(value), place); break;
        // Every copy of a template shares such a record, so it cannot point into one of them.
        case FieldKind::Shared: FieldReader().Read(json, type.make(value), type.element(), place); break;
    }
    // clang-format on
}

// Members are read in the order in which `describe` lists them, not in the order of the JSON. A
// member without a key keeps its value. The names passed by `describe` must outlive it, since
// `known` only views them and is used afterwards.
void FieldReader::ReadMembers(const Json& json, FunctionRef<void(Fields&)> describe,
                              const Place& place, std::string_view other_key,
                              FieldVisitor::Function after_read) {
    if (!json.is_object()) place.Reject("expected an object");
    const auto& members = json.get_ref<const Json::object_t&>();
    std::vector<std::string_view> known;
    const auto read = [&](std::string_view name, void* value, const FieldType& type) {
        known.push_back(name);
        for (const auto& [key, member] : members) {
            // The name is already in `known` by now, so a key set to null is accepted, but
            // `after_read` does not hear of it.
            if (key != name || member.is_null()) continue;
            Read(member, value, type, place.Below(name));
            after_read(name, value, type);
        }
    };
    FieldVisitor visitor(read);
    describe(visitor);

    for (const auto& [key, member] : members) {
        // Runs after `describe`, when `known` is complete. An empty `other_key` means that there
        // is none, so it does not excuse an empty key in the JSON. With members size and speed,
        // the key "sped" is answered with "known: size, speed".
        if (std::ranges::count(known, key) > 0 || (key == other_key && !key.empty())) continue;
        std::string names;
        for (const std::string_view name : known)
            names.append(names.empty() ? "" : ", ").append(name);
        place.Below(key).Reject(Format("unknown key (known: {})", names.empty() ? "none" : names));
    }
}

// A shared record is read by a plain `FieldReader`, so a reference inside one ends here even when
// a subclass reads the rest.
void FieldReader::ReadRef(std::string_view, void*, const FieldType&, const Place& place) {
    place.Reject("only a component can refer to an object");
}

void FieldReader::ReadCall(std::string_view, Call&, const Place& place) {
    place.Reject("only a component can bind an operation");
}

// A record has three spellings: a short text if the type can read one, a list of values by
// position, or an object. The list follows the order of `Describe`, so reordering the members
// there changes what existing lists mean. A text for a type without `ReadText` is rejected as not
// being an object.
void FieldReader::ReadRecord(const Json& json, void* value, const FieldType& type,
                             const Place& place) {
    if (json.is_string() && type.read_text) {
        const std::string& text = ReadText(json, place);
        if (!type.read_text(value, text)) {
            place.Reject(Format("\"{}\" is no {}", text, ShortName(*type.id)));
        }
    } else if (json.is_array()) {
        std::size_t index = 0;
        ForEachField(value, type, [&](std::string_view name, void* member, const FieldType& its) {
            if (index < json.size()) Read(json[index], member, its, place.Below(name));
            // Counts past the end of the JSON too, so that it ends as the number of members. With
            // three members, two values leave the third as it was, and four are rejected.
            ++index;
        });
        if (json.size() > index) place.Reject(Format("expected at most {} values", index));
    } else {
        ReadMembers(
            json, [&](Fields& fields) { type.describe(value, fields); }, place);
    }
}

void FieldReader::ReadList(const Json& json, void* value, const FieldType& type,
                           const Place& place) {
    const FieldKind kind = type.element().kind;
    // Lets 0.5 stand for a list of that one float, and likewise a single text. Other kinds need
    // the brackets.
    const bool is_lone_item = (kind == FieldKind::Float && json.is_number()) ||
                              (kind == FieldKind::String && json.is_string());
    if (!json.is_array() && !is_lone_item) place.Reject("expected a list");
    // The list replaces the old content. It is cleared only after the shape check, so JSON of the
    // wrong shape leaves it alone.
    type.clear(value);
    if (is_lone_item) return Read(json, type.append(value), type.element(), place);
    type.reserve(value, json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        // The slot from `append` is filled before the next `append` can move it. The index text is
        // a temporary that `Place` only views, and it lasts until this whole statement ends.
        Read(json[i], type.append(value), type.element(), place.Below(std::to_string(i)));
    }
}

void FieldReader::ReadMap(const Json& json, void* value, const FieldType& type,
                          const Place& place) {
    if (!json.is_object()) place.Reject("expected an object");
    type.clear(value);
    for (const auto& item : json.items()) {
        // Unlike in a list, a null here makes no entry at all.
        if (item.value().is_null()) continue;
        const Place at = place.Below(item.key());
        const bool named =
            type.key().kind == FieldKind::String || type.key().kind == FieldKind::Enum;
        // JSON keys are always text, so a key such as "7" is parsed for a map with number keys.
        // Text and enum keys stay as written. A key that does not parse also stays text, which the
        // integer reader then rejects.
        const auto number = named ? std::nullopt : ParseNumber<std::int64_t>(item.key());
        const Json key = number ? Json(*number) : Json(item.key());
        // The key is read in full before the map hands out the element's slot.
        void* element = type.insert(value, [&](void* slot) { Read(key, slot, type.key(), at); });
        Read(item.value(), element, type.element(), at);
    }
}

}  // namespace engine
