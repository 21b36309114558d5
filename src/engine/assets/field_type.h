#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/assets/enum_info.h"
#include "engine/base/function_ref.h"
#include "engine/base/math.h"
#include "engine/base/ordered_map.h"
#include "engine/scene/ref.h"

namespace engine {

class Asset;
class Call;
class Fields;

// clang-format off
enum class FieldKind {
    Bool, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float, Double, String,
    Enum, Vec2, Vec3, Quat, Color, LayerMask,
    List,      ///< std::vector
    Map,       ///< OrderedMap
    Record,    ///< a value with `Describe`
    Shared,    ///< std::shared_ptr to a record
    Optional,  ///< std::optional
    Asset,     ///< pointer to an asset
    Ref,
    Call,
};
// clang-format on

/// How to handle a value of one C++ type without knowing the type. The readers and writers of
/// every format walk these tables, so none of them is a template. `value` is the field's address.
struct FieldType {
    FieldKind kind;
    /// The type itself; for Asset and Ref, the type pointed to.
    const std::type_info* id = nullptr;
    void (*copy)(void* value, const void* from) = nullptr;

    /// List, Map, Shared, Optional: what is held, and how to hold nothing.
    const FieldType& (*element)() = nullptr;
    void (*clear)(void* value) = nullptr;

    // List and Map
    std::size_t (*size)(const void* value) = nullptr;
    void (*reserve)(void* value, std::size_t count) = nullptr;
    // List
    void* (*at)(void* value, std::size_t index) = nullptr;
    void* (*append)(void* value) = nullptr;
    // Map
    const FieldType& (*key)() = nullptr;
    void (*for_each)(void* value, FunctionRef<void(void* key, void* element)> visit) = nullptr;
    void* (*insert)(void* value, FunctionRef<void(void* key)> fill_key) = nullptr;

    // Shared and Optional: the held value or null; a new default one.
    void* (*get)(void* value) = nullptr;
    void* (*make)(void* value) = nullptr;
    // Shared: how two fields come to hold one record.
    std::shared_ptr<void> (*share)(const void* value) = nullptr;
    void (*adopt)(void* value, const std::shared_ptr<void>& record) = nullptr;

    // Record. `read_text` is set when it has `bool ReadText(std::string_view)`, a short form.
    void (*describe)(void* value, Fields& fields) = nullptr;
    bool (*read_text)(void* value, std::string_view text) = nullptr;
    // A record with a `kTypeName`, for object graphs: that name, and a call with a new record.
    std::string_view type_name = {};
    void (*with_default)(FunctionRef<void(void* record)> visit) = nullptr;

    // Enum, whose values are ints. Null without `ENGINE_ENUM`.
    const EnumInfo& (*enumerators)() = nullptr;

    // Asset: false when the asset is of another type.
    bool (*set_asset)(void* value, Asset* asset) = nullptr;
    // Ref
    bool (*accepts)(const Tracked& target) = nullptr;
    Handle& (*handle)(void* value) = nullptr;
};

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
    if constexpr (std::is_copy_assignable_v<T>) {
        type.copy = [](void* value, const void* from) { As<T>(value) = As<T>(from); };
    }
    return type;
}

template <class T, class Element>
constexpr FieldType Holder(FieldKind kind) {
    FieldType type = Basic<T>(kind);
    type.element = FieldTypeOf<Element>;
    type.clear = [](void* value) { As<T>(value) = T(); };
    return type;
}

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

template <class T>
constexpr FieldType MakeFieldType(T*) {
    if constexpr (std::is_enum_v<T>) {
        static_assert(sizeof(T) == sizeof(int), "a described enumeration is an int");
        FieldType type = Basic<T>(FieldKind::Enum);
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
        Key key{};
        fill_key(&key);
        return &As<Map>(value)[key];
    };
    return type;
}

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
    type.get = [](void* value) -> void* { return As<Maybe>(value) ? &*As<Maybe>(value) : nullptr; };
    type.make = [](void* value) -> void* { return &As<Maybe>(value).emplace(); };
    return type;
}

template <class Target>
constexpr FieldType MakeFieldType(Target**) {
    static_assert(sizeof(Target) > 0, "include the header of the asset that this field points to");
    static_assert(std::is_base_of_v<Asset, Target>, "only an asset is held by a plain pointer");
    FieldType type = Basic<Target*>(FieldKind::Asset);
    type.id = &typeid(Target);
    type.set_asset = [](void* value, Asset* asset) {
        return (As<Target*>(value) = dynamic_cast<Target*>(asset)) || !asset;
    };
    return type;
}

template <class Target>
constexpr FieldType MakeFieldType(Ref<Target>*) {
    FieldType type = Basic<Ref<Target>>(FieldKind::Ref);
    type.id = &typeid(Target);
    type.accepts = [](const Tracked& t) { return dynamic_cast<const Target*>(&t) != nullptr; };
    type.handle = [](void* value) -> Handle& { return As<Ref<Target>>(value).handle; };
    return type;
}

}  // namespace detail

template <class T>
const FieldType& FieldTypeOf() {
    static constexpr FieldType kType = detail::MakeFieldType(static_cast<T*>(nullptr));
    return kType;
}

}  // namespace engine
