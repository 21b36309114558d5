#pragma once

#include "engine/assets/asset_library.h"

namespace engine {

/// Fills described fields from the JSON of an asset, strictly: it throws `AssetError`.
class FieldReader {
public:
    virtual ~FieldReader() = default;

    void Read(const Json& json, void* value, const FieldType& type, const Place& place);
    template <class T>
    void Read(const Json& json, T& value, const Place& place) {
        Read(json, &value, FieldTypeOf<T>(), place);
    }

    /// Reads an object into the members that `describe` lists. `other_key` is the caller's.
    /// `after_read` hears of each member that the object sets.
    void ReadMembers(
        const Json& json, FunctionRef<void(Fields&)> describe, const Place& place,
        std::string_view other_key = {},
        FieldVisitor::Function after_read = [](auto, void*, const FieldType&) {});

private:
    /// Only inside a template is there anything to refer to.
    virtual void ReadRef(std::string_view path, void* value, const FieldType& type,
                         const Place& place);
    virtual void ReadCall(std::string_view text, Call& call, const Place& place);

    void ReadRecord(const Json& json, void* value, const FieldType& type, const Place& place);
    void ReadList(const Json& json, void* value, const FieldType& type, const Place& place);
    void ReadMap(const Json& json, void* value, const FieldType& type, const Place& place);
};

}  // namespace engine
