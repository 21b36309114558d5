/*
 * Fills C++ records from a parsed stream by walking its objects and the schema's types side by
 * side, from the root down. The Reader's constructor first checks the class name of each layout.
 * Read then picks a method by the shape of the expected type, and those methods come back to Read
 * for what lies within. One budget and a depth limit bound the whole walk. A FormatError thrown
 * anywhere on the way becomes the text that detail::Read returns.
 */
#include <cstring>
#include <map>
#include <optional>

#include "engine/base/text.h"
#include "engine/nrbf/document.h"
#include "engine/nrbf/nrbf.h"
#include "engine/nrbf/schema.h"

namespace engine::nrbf {
namespace {

using Shape = Type::Shape;
using Value = Document::Value;
using Object = Document::Object;

/// A hostile class name may be megabytes long.
constexpr size_t kLongestQuotedName = 200;

[[noreturn]] void RefuseAs(const Type& type) {
    throw FormatError("a value is no " + type.plain_name);
}

/// Fills records from a document.
class Reader {
public:
    Reader(const Document& source, const Schema& schema)
        : document(source), budget(source.bytes.size() * kMaxExpansion) {
        for (const Document::Layout& layout : document.layouts) {
            std::string name = WithoutLibraries(layout.name);
            if (!schema.Admits(name)) {
                throw FormatError(
                    Format("the class {} is not admitted", TruncateUtf8(name, kLongestQuotedName)));
            }
            // Pushed in the order of the layouts, so that an object's layout number also indexes
            // matches.
            matches.push_back({std::move(name), nullptr, {}});
        }
    }

    // Each call costs kMaxExpansion, so a stream of 1,000 bytes pays for at most 1,000 calls, and
    // for fewer when it holds texts. Only primitives skip the depth check, as nothing lies below
    // them.
    void Read(Value value, const Type& type, void* out, int depth) {
        Spend(kMaxExpansion);
        if (type.shape == Shape::Primitive) return ReadPrimitive(value, type, out);
        if (depth > kMaxDepth) throw FormatError("records nest too deeply, or in a circle");
        if (type.shape == Shape::Record) return ReadRecord(value, type, out, depth + 1);
        if (type.shape == Shape::Text) return ReadText(value, type, out);

        // Cleared before the null check, so that null gives an empty container or pointer. Where a
        // record is expected in place, null is refused instead, by ObjectOf.
        type.field->clear(out);
        if (value.kind == Value::Kind::Null) return;
        if (type.shape == Shape::Shared) ReadShared(value, type, out, depth + 1);
        if (type.shape == Shape::Array) ReadArray(value, type, out, depth + 1);
        if (type.shape == Shape::Dictionary) ReadDictionary(value, type, out, depth + 1);
    }

private:
    /// Where the members of a type lie among those that the stream declares for it.
    struct Match {
        std::string plain_name;
        const Type* type;
        std::vector<std::optional<uint32_t>> positions;
    };

    /// An object that has been found to be of a type.
    struct Instance {
        const Value* values;
        const Match& match;

        const Value* Find(size_t member) const {
            return match.positions[member] ? values + *match.positions[member] : nullptr;
        }
    };

    void Spend(size_t work) {
        // Compared before subtracting, since an unsigned budget would wrap round to a huge one.
        if (work > budget) throw FormatError("the stream unfolds to far more than its size");
        budget -= work;
    }

    const Object& ObjectOf(Value value, Object::Kind kind, const Type& type) const {
        if (value.kind != Value::Kind::Object) RefuseAs(type);
        const Object& object = document.objects[value.at];
        if (object.kind != kind) RefuseAs(type);
        return object;
    }

    Instance InstanceOf(Value value, const Type& type) {
        const Object& object = ObjectOf(value, Object::Kind::Instance, type);
        Match& match = matches[object.layout];
        // The latest match is kept, so a run of objects of one class and type is matched by name
        // just once.
        if (match.type != &type) MatchMembers(match, document.layouts[object.layout], type);
        return {document.ValuesOf(object).data(), match};
    }

    void MatchMembers(Match& match, const Document::Layout& layout, const Type& type) {
        if (match.plain_name != type.plain_name) RefuseAs(type);
        Spend(layout.members.size());
        match.type = &type;
        match.positions.assign(type.members.size(), std::nullopt);
        // Names decide, not order. If the type has a and b and the stream declares b, c and a, the
        // positions become 2 and 0, and c is ignored.
        for (uint32_t position = 0; position < layout.members.size(); ++position) {
            for (size_t i = 0; i < type.members.size(); ++i) {
                if (type.members[i].name == layout.members[position].name) {
                    match.positions[i] = position;
                }
            }
        }
    }

    void ReadPrimitive(Value value, const Type& type, void* out) const {
        if (value.primitive != type.primitive) RefuseAs(type);
        // For a primitive, `at` is an offset into the stream's bytes; in ObjectOf it is an index
        // into the objects.
        const uint8_t* bytes = document.bytes.data() + value.at;
        // Any byte but 0 counts as true. It is not copied, because a bool may hold no other bit
        // patterns.
        if (type.primitive == Primitive::Boolean) {
            *static_cast<bool*>(out) = *bytes != 0;
        } else {
            std::memcpy(out, bytes, SizeOf(type.primitive));
        }
    }

    void ReadText(Value value, const Type& type, void* out) {
        std::string& text = *static_cast<std::string*>(out);
        if (value.kind == Value::Kind::Null) return text.clear();
        const Object& object = ObjectOf(value, Object::Kind::Text, type);
        Spend(object.count);
        text = document.TextOf(object);
    }

    void ReadRecord(Value value, const Type& type, void* out, int depth) {
        const Instance instance = InstanceOf(value, type);
        for (size_t i = 0; const Type::Member& member : type.members) {
            // A member that the stream lacks leaves its field as it was.
            if (const Value* stored = instance.Find(i++)) {
                Read(*stored, *member.type, static_cast<char*>(out) + member.offset, depth);
            }
        }
    }

    /// A record is offered to other holders only once it is whole. A circle, which shared pointers
    /// would never free, therefore runs into the depth limit.
    void ReadShared(Value value, const Type& type, void* out, int depth) {
        const bool held_twice = ObjectOf(value, Object::Kind::Instance, type).holders > 1;
        // The type is part of the key because the map keeps untyped pointers, and one object may
        // be asked for as two C++ types.
        const std::pair key(value.at, &type);
        if (held_twice && shared.contains(key)) return type.field->adopt(out, shared[key]);
        ReadRecord(value, *type.element, type.field->make(out), depth);
        if (held_twice) shared[key] = type.field->share(out);
    }

    void ReadArray(Value value, const Type& type, void* out, int depth) {
        const auto elements = document.ValuesOf(ObjectOf(value, Object::Kind::Array, type));
        type.field->reserve(out, elements.size());
        for (const Value element : elements) {
            Read(element, *type.element, type.field->append(out), depth);
        }
    }

    void ReadDictionary(Value value, const Type& type, void* out, int depth) {
        // An empty dictionary comes without this member, and the map then stays as Read cleared
        // it.
        const Value* pairs = InstanceOf(value, type).Find(Type::kPairs);
        if (!pairs) return;
        const Type& pairs_type = *type.members[Type::kPairs].type;
        const auto entries = document.ValuesOf(ObjectOf(*pairs, Object::Kind::Array, pairs_type));
        type.field->reserve(out, entries.size());
        for (const Value entry : entries) ReadPair(entry, pairs_type, out, depth);
        // Three entries under the keys 4, 7 and 4 leave two in the map, and are refused.
        if (type.field->size(out) != entries.size()) throw FormatError("a dictionary key repeats");
    }

    void ReadPair(Value entry, const Type& pairs_type, void* map, int depth) {
        const Type& type = *pairs_type.element;
        const Instance pair = InstanceOf(entry, type);
        const Value* key = pair.Find(Type::kKey);
        const Value* value = pair.Find(Type::kValue);
        if (!key || !value) RefuseAs(type);
        // The key is read first, within insert, because the value's place in the map exists only
        // once the key is known.
        void* element = pairs_type.field->insert(
            map, [&](void* out) { Read(*key, *type.members[Type::kKey].type, out, depth); });
        Read(*value, *type.members[Type::kValue].type, element, depth);
    }

    const Document& document;
    size_t budget;               ///< the work that may still be done: see kMaxExpansion
    std::vector<Match> matches;  ///< one for each layout
    std::map<std::pair<uint32_t, const Type*>, std::shared_ptr<void>> shared;
};

}  // namespace

// Returns an empty text on success, or else the reason. The walk writes straight into root, so
// after a failure root may be partly filled.
std::string detail::Read(std::span<const uint8_t> bytes, void* root, const Schema* schema) {
    if (!schema) return "the record has no form in a graph";
    try {
        const Document document = Document::Parse(bytes);
        Reader(document, *schema).Read(document.root, schema->Root(), root, 0);
        return "";
    } catch (const FormatError& error) {
        return error.what();
    }
}

}  // namespace engine::nrbf
