#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/nrbf/format.h"

namespace engine::nrbf {

/// A stream taken apart and checked, with its references resolved, before anything is made from
/// it. It points into the bytes, which must outlive it.
struct Document {
    /// A member of an object or an element of an array.
    struct Value {
        enum class Kind : uint8_t { Null, Primitive, Object, Unresolved };

        Kind kind = Kind::Null;
        Primitive primitive = Primitive::None;
        uint32_t at = 0;  ///< a primitive's offset in `bytes`, an object's index in `objects`
    };

    struct Member {
        std::string_view name;
        Primitive primitive = Primitive::None;
    };

    /// A class as the stream declares it.
    struct Layout {
        std::string_view name;
        std::vector<Member> members;
    };

    struct Object {
        enum class Kind : uint8_t { Text, Instance, Array };

        Kind kind = Kind::Text;
        uint8_t holders = 0;  ///< 0, 1, or 2 for any more
        uint32_t layout = 0;  ///< of an instance: its index in `layouts`
        uint32_t first = 0;   ///< where a text starts in `bytes`, and the others in `values`
        uint32_t count = 0;
    };

    /// Throws FormatError. Time and memory are linear in the size of `bytes`, whatever they claim.
    static Document Parse(std::span<const uint8_t> bytes);

    std::string_view TextOf(const Object& text) const {
        return {reinterpret_cast<const char*>(bytes.data()) + text.first, text.count};
    }
    std::span<const Value> ValuesOf(const Object& object) const {
        return std::span(values).subspan(object.first, object.count);
    }

    std::span<const uint8_t> bytes;
    std::vector<Layout> layouts;
    std::vector<Object> objects;
    std::vector<Value> values;
    Value root;
};

}  // namespace engine::nrbf
