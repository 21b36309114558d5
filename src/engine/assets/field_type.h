#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "engine/assets/enum_info.h"
#include "engine/base/function_ref.h"
#include "engine/base/handle.h"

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

}  // namespace engine
