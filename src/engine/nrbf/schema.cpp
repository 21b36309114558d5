/*
 * Derives from the field tables of C++ records how each type looks in a stream. TypeOf makes one
 * Type for each field type, and calls itself for elements, members, keys and values until all that
 * the root leads to is described. Add enters each Type and admits its plain name, which the reader
 * later checks streams against. The names carry libraries for the writer, while WithoutLibraries
 * gives the form used for comparing. A field without a form ends the work with a FormatError,
 * which MakeSchema turns into null.
 */
#include "engine/nrbf/schema.h"

#include <optional>

#include "engine/assets/fields.h"
#include "engine/base/date_time.h"
#include "engine/nrbf/nrbf.h"

namespace engine::nrbf {
namespace {

using Shape = Type::Shape;

// Used only for type arguments within generic names; WithoutLibraries drops it again before names
// are compared.
constexpr std::string_view kSystemLibraryName =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

struct PrimitiveForm {
    Primitive primitive;
    const char* name;
};

std::optional<PrimitiveForm> PrimitiveFormOf(const FieldType& field) {
    // Told by its type and ahead of the switch, as no case there stands for a date.
    if (*field.id == typeid(DateTime)) return {{Primitive::DateTime, "System.DateTime"}};
    switch (field.kind) {
        case FieldKind::Bool: return {{Primitive::Boolean, "System.Boolean"}};
        case FieldKind::UInt8: return {{Primitive::Byte, "System.Byte"}};
        case FieldKind::Int16: return {{Primitive::Int16, "System.Int16"}};
        case FieldKind::UInt16: return {{Primitive::UInt16, "System.UInt16"}};
        case FieldKind::Int32: return {{Primitive::Int32, "System.Int32"}};
        case FieldKind::UInt32: return {{Primitive::UInt32, "System.UInt32"}};
        case FieldKind::Int64: return {{Primitive::Int64, "System.Int64"}};
        case FieldKind::UInt64: return {{Primitive::UInt64, "System.UInt64"}};
        case FieldKind::Float: return {{Primitive::Single, "System.Single"}};
        case FieldKind::Double: return {{Primitive::Double, "System.Double"}};
        default: return std::nullopt;
    }
}

bool IsSystem(const FieldType& field) {
    if (field.kind == FieldKind::List) return IsSystem(field.element());
    return field.kind == FieldKind::String || field.kind == FieldKind::Map ||
           PrimitiveFormOf(field);
}

// Declared ahead because the two call each other: GenericName names its arguments with NameOf, and
// NameOf names a map with GenericName.
std::string NameOf(const FieldType& field);

std::string GenericName(std::string_view base, std::initializer_list<const FieldType*> arguments) {
    std::string list;
    for (const FieldType* argument : arguments) {
        list += Format("{}[{}, {}]", list.empty() ? "" : ",", NameOf(*argument),
                       IsSystem(*argument) ? kSystemLibraryName : kLibraryName);
    }
    return Format("System.Collections.Generic.{}`{}[{}]", base, arguments.size(), list);
}

std::string NameOf(const FieldType& field) {
    if (const auto form = PrimitiveFormOf(field)) return form->name;
    switch (field.kind) {
        case FieldKind::String: return "System.String";
        case FieldKind::Enum: return Replace(QualifiedName(*field.id), "::", ".");
        case FieldKind::Shared: return NameOf(field.element());
        case FieldKind::List: return NameOf(field.element()) + "[]";
        case FieldKind::Map: return GenericName("Dictionary", {&field.key(), &field.element()});
        default:
            if (field.type_name.empty()) throw FormatError("a field has no form in a graph");
            return std::string(field.type_name);
    }
}

Shape ShapeOf(const FieldType& field) {
    if (PrimitiveFormOf(field)) return Shape::Primitive;
    switch (field.kind) {
        case FieldKind::String: return Shape::Text;
        case FieldKind::Shared: return Shape::Shared;
        case FieldKind::List: return Shape::Array;
        case FieldKind::Map: return Shape::Dictionary;
        default: return Shape::Record;
    }
}

}  // namespace

std::string WithoutLibraries(std::string_view name) {
    // In "Pair`2[[Key, library],[Value, library]]", only a library follows a comma at an even
    // depth.
    std::string plain;
    int depth = 0;
    bool in_library = false;
    for (const char letter : name) {
        depth += (letter == '[') - (letter == ']');
        // A library ends at the next bracket that closes, which is kept. In the example above, the
        // comma after Key stands at depth 2 and starts a library, while the one between the
        // arguments stands at depth 1 and stays. The result is "Pair`2[[Key],[Value]]".
        in_library = letter != ']' && (in_library || (letter == ',' && depth % 2 == 0));
        if (!in_library) plain += letter;
    }
    return plain;
}

// TypeOf fills the other members, so root must stay declared after them in the class: members are
// initialized in the order of their declaration.
Schema::Schema(const FieldType& root_field) : root(TypeOf(root_field)) {}

Type& Schema::Add(Shape shape, std::string name, bool is_system) {
    // A deque keeps its elements in place as it grows at the end. The references and pointers held
    // while TypeOf calls itself rely on that.
    Type& type = types.emplace_back();
    type.shape = shape;
    type.index = types.size() - 1;
    // Taken before the move below, which leaves name without its text.
    type.plain_name = WithoutLibraries(name);
    type.name = std::move(name);
    type.is_system = is_system;
    admitted.insert(type.plain_name);
    return type;
}

const Type* Schema::TypeOf(const FieldType& field) {
    if (const auto known = by_field.find(&field); known != by_field.end()) return known->second;
    Type& type = Add(ShapeOf(field), NameOf(field), IsSystem(field));
    type.field = &field;
    // Entered before the members are described, so that a record which leads back to itself finds
    // this entry instead of recursing without end.
    by_field[&field] = &type;

    // For a map this is the type of the values at first; DescribeDictionary then puts the empty
    // form in its place.
    if (field.element) type.element = TypeOf(field.element());
    if (type.shape == Shape::Primitive) type.primitive = PrimitiveFormOf(field)->primitive;
    if (type.shape == Shape::Record) DescribeRecord(type);
    if (type.shape == Shape::Dictionary) DescribeDictionary(type);
    if (type.shape == Shape::Array && type.element->shape == Shape::Array) {
        throw FormatError("an array of arrays has no form here");
    }
    return &type;
}

void Schema::DescribeRecord(Type& record) {
    if (record.field->kind == FieldKind::Enum) {
        // The offset is 0, so the enumeration's own bytes are read and written as an Int32.
        record.members = {{"value__", TypeOf(FieldTypeOf<int32_t>())}};
        return;
    }
    record.field->with_default([&](void* sample) {
        ForEachField(sample, *record.field,
                     [&](std::string_view name, void* at, const auto& field) {
                         // Measured on a sample record: a field at address 1016 in a sample at
                         // 1000 gets the offset 16.
                         const size_t offset = static_cast<char*>(at) - static_cast<char*>(sample);
                         record.members.push_back({name, TypeOf(field), offset});
                     });
    });
}

void Schema::DescribeDictionary(Type& dictionary) {
    const FieldType& key = dictionary.field->key();
    const FieldType& value = dictionary.field->element();

    Type& pair = Add(Shape::Record, GenericName("KeyValuePair", {&key, &value}), true);
    pair.members = {{"key", TypeOf(key)}, {"value", TypeOf(value)}};
    Type& pairs = Add(Shape::Pairs, pair.name + "[]", true);
    // Lets the writer count and walk the map, and the reader insert into it, through the type of
    // its pairs.
    pairs.field = dictionary.field;
    pairs.element = &pair;

    const Type* number = TypeOf(FieldTypeOf<int32_t>());
    Type& empty = Add(Shape::Dictionary, dictionary.name, true);
    // The order must match DictionaryMember, and so must the pairs that are added last below: both
    // reader and writer index by it.
    empty.members = {{"Version", number}, {"Comparer", ComparerOf(key)}, {"HashSize", number}};
    dictionary.members = empty.members;
    dictionary.members.push_back({"KeyValuePairs", &pairs});
    dictionary.element = &empty;
}

const Type* Schema::ComparerOf(const FieldType& key) {
    // The reference stays valid during Add, which does not touch this map. Maps with the same key
    // field share one comparer type, and thus one comparer object in a stream.
    const Type*& comparer = comparer_by_key[&key];
    if (!comparer) {
        const bool is_enum = key.kind == FieldKind::Enum;
        const char* base = is_enum ? "EnumEqualityComparer" : "GenericEqualityComparer";
        comparer = &Add(Shape::Record, GenericName(base, {&key}), true);
        // Other writers fall back on this one, which compares keys alike.
        admitted.insert(WithoutLibraries(GenericName("ObjectEqualityComparer", {&key})));
    }
    return comparer;
}

std::shared_ptr<const Schema> detail::MakeSchema(const FieldType& root) {
    try {
        return std::make_shared<Schema>(root);
    } catch (const FormatError&) {
        return nullptr;
    }
}

}  // namespace engine::nrbf
