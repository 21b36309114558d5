/*
 * Passes a null `T*` to the `MakeFieldType` overloads, where only its type matters, and gets a
 * table of captureless lambdas that cast a `void*` back to that type. `Basic` sets the kind, id
 * and copy; `Holder` adds what containers and pointers to records share; the overloads add the
 * rest. A held type is linked by the address of its `FieldTypeOf`, not by its table, so a record
 * can hold a list of its own type. The casts are unchecked: a table may only be used with values
 * of the type it was built for.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/assets/field_type.h"
#include "engine/base/math.h"
#include "engine/base/ordered_map.h"
#include "engine/scene/ref.h"

// Builds the FieldType of any type that a field may have, at compile time.
namespace engine {

// Declared ahead because `Holder` takes its address before the definition at the end.
template <class T>
const FieldType& FieldTypeOf();

namespace detail {

template <class T>
T& As(void* value) {
    return *static_cast<T*>(value);
}
template <class T>
const T& As(const void* value) {
    return *static_cast<const T*>(value);
}

template <class T>
constexpr FieldType Basic(FieldKind kind) {
    FieldType type{kind, &typeid(T)};
    // `copy` stays null for a type that cannot be assigned.
    if constexpr (std::is_copy_assignable_v<T>) {
        type.copy = [](void* value, const void* from) { As<T>(value) = As<T>(from); };
    }
    return type;
}

template <class T, class Element>
constexpr FieldType Holder(FieldKind kind) {
    FieldType type = Basic<T>(kind);
    type.element = FieldTypeOf<Element>;
    // Assigning a new `T` may also give up reserved room, so `reserve` belongs after `clear`.
    type.clear = [](void* value) { As<T>(value) = T(); };
    return type;
}

// Types must match exactly; nothing is converted. The enumerators brought in by `using enum` hide
// the classes of the same name, hence `engine::Vec2` and the like. The assert depends on `T`, so
// it fires only for a type that reaches the last branch.
template <class T>
constexpr FieldKind ScalarKind() {
    using enum FieldKind;
    if constexpr (std::is_same_v<T, bool>)
        return Bool;
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        return UInt8;
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return Int16;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return UInt16;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return Int32;
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return UInt32;
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return Int64;
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return UInt64;
    else if constexpr (std::is_same_v<T, float>)
        return Float;
    else if constexpr (std::is_same_v<T, double>)
        return Double;
    else if constexpr (std::is_same_v<T, std::string>)
        return String;
    else if constexpr (std::is_same_v<T, engine::Vec2>)
        return Vec2;
    else if constexpr (std::is_same_v<T, engine::Vec3>)
        return Vec3;
    else if constexpr (std::is_same_v<T, engine::Quat>)
        return Quat;
    else if constexpr (std::is_same_v<T, engine::Color>)
        return Color;
    else if constexpr (std::is_same_v<T, engine::LayerMask>)
        return LayerMask;
    else if constexpr (std::is_same_v<T, engine::Call>)
        return Call;
    else
        static_assert(!sizeof(T), "not a field type; a record needs a public Describe(Fields&)");
}

// The fallback for types that no overload below fits better. `Describe` is looked for before the
// scalar kinds, so a scalar type that gains a public `Describe` turns into a record and is read as
// one.
template <class T>
constexpr FieldType MakeFieldType(T*) {
    if constexpr (std::is_enum_v<T>) {
        static_assert(sizeof(T) == sizeof(int), "a described enumeration is an int");
        FieldType type = Basic<T>(FieldKind::Enum);
        // `DescribeEnum` is found through the namespace of the enum, which is why `ENGINE_ENUM`
        // must stand there. The value `T{}` only selects the overload.
        if constexpr (requires { DescribeEnum(T{}); }) {
            type.enumerators = []() -> const EnumInfo& { return DescribeEnum(T{}); };
        }
        return type;
    } else if constexpr (requires(T& record, Fields& fields) { record.Describe(fields); }) {
        FieldType type = Basic<T>(FieldKind::Record);
        type.describe = [](void* value, Fields& fields) { As<T>(value).Describe(fields); };
        if constexpr (requires { T::kTypeName; }) {
            type.type_name = T::kTypeName;
            type.with_default = [](FunctionRef<void(void*)> visit) {
                // The record lives only during the call, so `visit` must not keep its address.
                T record{};
                visit(&record);
            };
        }
        if constexpr (requires(T& record) { record.ReadText(std::string_view()); }) {
            type.read_text = [](void* v, std::string_view text) { return As<T>(v).ReadText(text); };
        }
        return type;
    } else {
        return Basic<T>(ScalarKind<T>());
    }
}

// Addresses from `at` and `append` hold until the vector reallocates. `at` does not check the
// index. A `std::vector<bool>` does not compile here, as its elements have no address.
template <class Element>
constexpr FieldType MakeFieldType(std::vector<Element>*) {
    using List = std::vector<Element>;
    FieldType type = Holder<List, Element>(FieldKind::List);
    type.size = [](const void* value) { return As<List>(value).size(); };
    type.reserve = [](void* value, std::size_t count) { As<List>(value).reserve(count); };
    type.at = [](void* value, std::size_t index) -> void* { return &As<List>(value)[index]; };
    type.append = [](void* value) -> void* { return &As<List>(value).emplace_back(); };
    return type;
}

template <class Key, class Element>
constexpr FieldType MakeFieldType(OrderedMap<Key, Element>*) {
    using Map = OrderedMap<Key, Element>;
    FieldType type = Holder<Map, Element>(FieldKind::Map);
    type.key = FieldTypeOf<Key>;
    type.size = [](const void* value) { return As<Map>(value).size(); };
    type.reserve = [](void* value, std::size_t count) { As<Map>(value).Reserve(count); };
    type.for_each = [](void* value, FunctionRef<void(void*, void*)> visit) {
        for (auto& [key, element] : As<Map>(value)) visit(&key, &element);
    };
    type.insert = [](void* value, FunctionRef<void(void*)> fill_key) -> void* {
        // The key is built outside the map, so if `fill_key` throws, the map is unchanged.
        Key key{};
        fill_key(&key);
        return &As<Map>(value)[key];
    };
    return type;
}

// `make` points this field at a new record and leaves the old one to its other holders. With
// `share` and `adopt`, two fields come to own one record; `adopt` casts without a check, so the
// record must come from a field of the same type.
template <class Record>
constexpr FieldType MakeFieldType(std::shared_ptr<Record>*) {
    using Pointer = std::shared_ptr<Record>;
    FieldType type = Holder<Pointer, Record>(FieldKind::Shared);
    type.get = [](void* value) -> void* { return As<Pointer>(value).get(); };
    type.make = [](void* v) -> void* {
        return (As<Pointer>(v) = std::make_shared<Record>()).get();
    };
    type.share = [](const void* value) -> std::shared_ptr<void> { return As<Pointer>(value); };
    type.adopt = [](void* value, const std::shared_ptr<void>& record) {
        As<Pointer>(value) = std::static_pointer_cast<Record>(record);
    };
    return type;
}

template <class Element>
constexpr FieldType MakeFieldType(std::optional<Element>*) {
    using Maybe = std::optional<Element>;
    FieldType type = Holder<Maybe, Element>(FieldKind::Optional);
    // Gives the address of the value inside the optional, which `make` and `clear` end.
    type.get = [](void* value) -> void* { return As<Maybe>(value) ? &*As<Maybe>(value) : nullptr; };
    type.make = [](void* value) -> void* { return &As<Maybe>(value).emplace(); };
    return type;
}

template <class Target>
constexpr FieldType MakeFieldType(Target**) {
    static_assert(sizeof(Target) > 0, "include the header of the asset that this field points to");
    static_assert(std::is_base_of_v<Asset, Target>, "only an asset is held by a plain pointer");
    FieldType type = Basic<Target*>(FieldKind::Asset);
    // Replaces the pointer's own type, because the loader and the error messages need the class
    // pointed to.
    type.id = &typeid(Target);
    type.set_asset = [](void* value, Asset* asset) {
        // The cast's result is stored either way. An asset of another class leaves null and
        // returns false; a null asset also leaves null but counts as success.
        return (As<Target*>(value) = dynamic_cast<Target*>(asset)) || !asset;
    };
    return type;
}

// `handle` gives access without the target's type, so a caller has to ask `accepts` first. Classes
// derived from `Target` pass it.
template <class Target>
constexpr FieldType MakeFieldType(Ref<Target>*) {
    FieldType type = Basic<Ref<Target>>(FieldKind::Ref);
    type.id = &typeid(Target);
    type.accepts = [](const Tracked& t) { return dynamic_cast<const Target*>(&t) != nullptr; };
    type.handle = [](void* value) -> Handle& { return As<Ref<Target>>(value).handle; };
    return type;
}

}  // namespace detail

/// The one table for `T`. A type that no field may have stops the build, saying why.
template <class T>
const FieldType& FieldTypeOf() {
    // One constant per type, so the returned reference stays valid for the whole run.
    static constexpr FieldType kType = detail::MakeFieldType(static_cast<T*>(nullptr));
    return kType;
}

}  // namespace engine
