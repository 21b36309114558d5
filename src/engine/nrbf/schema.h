#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/field_type.h"
#include "engine/nrbf/format.h"

namespace engine::nrbf {

/// The library that declares every record. Save files carry it, so it never changes.
inline constexpr std::string_view kLibraryName =
    "Thistlewake, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

/// How one C++ type looks in a stream.
struct Type {
    enum class Shape {
        Primitive,
        Text,
        Record,      ///< `members`, in place; an enumeration is a record of one int
        Shared,      ///< a reference to an `element` record, or null
        Array,       ///< of `element`
        Dictionary,  ///< with the members below; `element` is its form when empty
        Pairs,       ///< a dictionary's entries; `element` is a record of key and value
    };

    struct Member {
        std::string_view name;
        const Type* type = nullptr;
        size_t offset = 0;  ///< within the C++ record
    };

    enum DictionaryMember { kVersion, kComparer, kHashSize, kPairs };
    enum PairMember { kKey, kValue };

    Shape shape = Shape::Record;
    size_t index = 0;  ///< in the schema
    std::string name;
    std::string plain_name;  ///< see WithoutLibraries
    bool is_system = false;  ///< declared by the format's own library, not by ours
    Primitive primitive = Primitive::None;
    const FieldType* field = nullptr;
    const Type* element = nullptr;
    std::vector<Member> members;
};

/// A class name without the libraries of its type arguments, whose versions differ between writers.
std::string WithoutLibraries(std::string_view name);

/// Every type that one root record can lead to. It never changes once made.
class Schema {
public:
    /// Throws FormatError when a field has no form in the format.
    explicit Schema(const FieldType& root_field);
    Schema(const Schema&) = delete;

    const Type& Root() const { return *root; }
    size_t TypeCount() const { return types.size(); }
    bool Admits(const std::string& plain_name) const { return admitted.contains(plain_name); }

private:
    Type& Add(Type::Shape shape, std::string name, bool is_system);
    const Type* TypeOf(const FieldType& field);
    const Type* ComparerOf(const FieldType& key);
    void DescribeRecord(Type& record);
    void DescribeDictionary(Type& dictionary);

    std::deque<Type> types;
    std::map<const FieldType*, const Type*> by_field;
    std::map<const FieldType*, const Type*> comparer_by_key;
    std::set<std::string> admitted;
    const Type* root;
};

}  // namespace engine::nrbf
