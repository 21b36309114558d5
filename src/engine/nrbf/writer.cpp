/*
 * Writes a record and all it leads to as one stream. Run puts the header and the library, then
 * takes objects from a queue until it is empty. WriteValue writes primitives, texts and nested
 * records on the spot, but queues arrays, dictionaries and shared records behind a reference. Ids
 * tie the parts together: one counter hands them out, and the tables for classes, texts and
 * records remember them, with 0 for what has not come up yet. The order in which ids are drawn
 * shows in the bytes, so moving a call that draws one changes the stream.
 */
#include <algorithm>
#include <cstring>
#include <deque>

#include "engine/base/ordered_map.h"
#include "engine/nrbf/nrbf.h"
#include "engine/nrbf/schema.h"

namespace engine::nrbf {
namespace {

using Shape = Type::Shape;

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kNoHeaders = -1;
constexpr size_t kAmpleBytesPerEntry = 160;

/// The prime number of buckets that another reader gives a dictionary; ours has no use for it.
int32_t HashSizeFor(int32_t count) {
    if (count == 0) return 0;
    // Only odd sizes are tried, so 2 is never needed as a divisor. For 8 entries the search starts
    // at 9, which 3 divides, and ends at 11. One or two entries give 3.
    for (int32_t size = std::max(count | 1, 3);; size += 2) {
        int32_t divisor = 3;
        while (divisor <= size / divisor && size % divisor != 0) divisor += 2;
        // Dividing instead of squaring the divisor keeps the test from overflowing.
        if (divisor > size / divisor) return size;
    }
}

/// Collects the format's plain values.
class Output {
public:
    // Each value goes out as it lies in memory, so its C++ type sets its width. Cast a size to
    // int32_t first, or eight bytes go out on a 64-bit machine.
    template <class... Values>
    void Put(Values... values) {
        (PutBytes(&values, sizeof values), ...);
    }

    void PutBytes(const void* data, size_t count) {
        // `size` counts the bytes written and never exceeds bytes.size(). With 1,020 of 1,024
        // bytes used, 8 more do not fit, and the vector is resized to 1,020 + 8 + 1,024 = 2,052.
        if (count > bytes.size() - size) bytes.resize(size + count + kStep);
        std::memcpy(bytes.data() + size, data, count);
        size += count;
    }

    void PutText(std::string_view text) {
        size_t length = text.size();
        // Seven bits go out at a time, lowest first, with the high bit set while more follow. A
        // length of 300 becomes the bytes 0xAC and 0x02.
        for (; length >= 0x80; length >>= 7) Put(static_cast<uint8_t>(length | 0x80));
        Put(static_cast<uint8_t>(length));
        PutBytes(text.data(), text.size());
    }

    void Reserve(size_t count) { bytes.reserve(count); }

    std::vector<uint8_t> Take() {
        // Cuts off the part sized ahead. This must be the last call, since the bytes are moved
        // out.
        bytes.resize(size);
        return std::move(bytes);
    }

private:
    /// How far the vector is sized ahead, so that most writes are a bare copy.
    static constexpr size_t kStep = 1024;

    std::vector<uint8_t> bytes;
    size_t size = 0;
};

/// Writes a graph breadth first: values in place, and every other object as a reference now and a
/// record of its own later.
class Writer {
public:
    explicit Writer(const Schema& schema) : class_ids(schema.TypeCount()) {}

    std::vector<uint8_t> Run(const Type& type, void* root) {
        out.Put(RecordTag::Header, kRootId, kNoHeaders, kMajorVersion, kMinorVersion);
        out.Put(RecordTag::Library, kLibraryId);
        out.PutText(kLibraryName);
        record_ids[root] = kRootId;
        // WriteObject holds a reference to the front while it queues more. Growing a deque at its
        // end leaves that reference valid, and the front is popped only afterwards.
        for (pending.push_back({kRootId, &type, root}); !pending.empty(); pending.pop_front()) {
            WriteObject(pending.front());
        }
        out.Put(RecordTag::MessageEnd);
        return out.Take();
    }

private:
    // An object whose reference is written and whose record is due. The value is borrowed from the
    // graph, which must not change until Run returns; it is null for a comparer, which has no
    // members.
    struct Object {
        int32_t id;
        const Type* type;
        void* value;
    };

    void WriteObject(const Object& object) {
        switch (object.type->shape) {
            case Shape::Array: return WriteArray(object);
            case Shape::Dictionary: return WriteDictionary(object);
            case Shape::Pairs: return WritePairs(object);
            default: return WriteRecord(object);
        }
    }

    void WriteValue(const Type& type, void* value) {
        switch (type.shape) {
            case Shape::Primitive: return out.PutBytes(value, SizeOf(type.primitive));
            case Shape::Text: return WriteText(*static_cast<const std::string*>(value));
            // A record in place gets a negative id: nothing refers to it, but it uses up a number
            // all the same.
            case Shape::Record: return WriteRecord({-NewId(), &type, value});
            case Shape::Shared: return WriteShared(*type.element, type.field->share(value));
            // Arrays and dictionaries are held by value, so each is new and needs no lookup.
            default: return Refer({NewMention(), &type, value});
        }
    }

    void WriteText(std::string_view text) {
        int32_t unshared = 0;
        // A longer text is not looked up: `unshared` is 0, so it is written in full each time it
        // occurs.
        int32_t& id = text.size() <= kMaxSharedText ? text_ids[text] : unshared;
        if (id != 0) return ReferAgain(id);
        id = NewMention();
        out.Put(RecordTag::String, id);
        out.PutText(text);
    }

    void WriteShared(const Type& type, const std::shared_ptr<void>& record) {
        if (!record) return out.Put(RecordTag::Null);
        // Held only by its field and by this call, as most are, it cannot come up again.
        if (record.use_count() == 2) return Refer({NewMention(), &type, record.get()});
        WriteOnce(record_ids[record.get()], type, record.get());
    }

    void WriteOnce(int32_t& id, const Type& type, void* record) {
        if (id != 0) return ReferAgain(id);
        // The id is stored at the first mention, not when the record is written. A second mention
        // while the record still waits thus finds it, and a circle comes to an end.
        id = NewMention();
        Refer({id, &type, record});
    }

    void WriteRecord(const Object& record) {
        WriteClass(record.id, *record.type);
        for (const Type::Member& member : record.type->members) {
            WriteValue(*member.type, static_cast<char*>(record.value) + member.offset);
        }
    }

    void WriteDictionary(const Object& map) {
        const int32_t count = CountOf(map);
        // The values below must follow the order of the members in the class declared here. An
        // empty map takes the form without pairs, so nothing may follow its hash size.
        WriteClass(map.id, count > 0 ? *map.type : *map.type->element);
        out.Put(count);  // its version: how often it was changed
        const Type* comparer = map.type->members[Type::kComparer].type;
        // The comparer has no C++ object, so the address of its type stands in as the key. Maps
        // that share the type refer to one comparer.
        WriteOnce(record_ids[comparer], *comparer, nullptr);
        out.Put(HashSizeFor(count));
        if (count > 0) WriteValue(*map.type->members[Type::kPairs].type, map.value);
        entry_count += count;
    }

    /// The root's dictionaries are all counted before the first entry is written. Making room once
    /// matters: touching fresh memory costs more than all the rest of the work.
    void MakeRoomForEntries() {
        // Only the first call does anything. A count of 1,000 entries makes room for 160,000 bytes
        // and 1,500 texts.
        if (std::exchange(made_room, true)) return;
        out.Reserve(entry_count * kAmpleBytesPerEntry);
        text_ids.Reserve(entry_count * 3 / 2);
    }

    void WritePairs(const Object& map) {
        MakeRoomForEntries();
        WriteArrayHeader(map);
        const Type& pair = *map.type->element;
        map.type->field->for_each(map.value, [&](void* key, void* value) {
            WriteClass(-NewId(), pair);
            WriteValue(*pair.members[Type::kKey].type, key);
            WriteValue(*pair.members[Type::kValue].type, value);
        });
    }

    void WriteArray(const Object& array) {
        WriteArrayHeader(array);
        for (int32_t i = 0, count = CountOf(array); i < count; ++i) {
            WriteValue(*array.type->element, array.type->field->at(array.value, i));
        }
    }

    void WriteArrayHeader(const Object& array) {
        const Type& element = *array.type->element;
        if (element.shape == Shape::Primitive) {
            out.Put(RecordTag::PrimitiveArray, array.id, CountOf(array), element.primitive);
        } else if (element.shape == Shape::Text) {
            out.Put(RecordTag::StringArray, array.id, CountOf(array));
        } else {
            const int32_t rank = 1;
            out.Put(RecordTag::Array, array.id, kSingleDimension, rank, CountOf(array));
            out.Put(BinaryTypeOf(element));
            WriteTypeDetail(element);
        }
    }

    /// The first object of a class declares it, and the others point to that one.
    void WriteClass(int32_t id, const Type& type) {
        // If the first entry of a map declares its class under the id -9, each later entry holds
        // just its own id and -9.
        int32_t& declared_by = class_ids[type.index];
        if (declared_by != 0) return out.Put(RecordTag::ClassWithId, id, declared_by);
        declared_by = id;

        out.Put(type.is_system ? RecordTag::SystemClassWithMembersAndTypes
                               : RecordTag::ClassWithMembersAndTypes,
                id);
        out.PutText(type.name);
        out.Put(static_cast<int32_t>(type.members.size()));
        // Three passes, because the format lists all names, then all kinds, then the details of
        // those kinds that have any.
        for (const Type::Member& member : type.members) out.PutText(member.name);
        for (const Type::Member& member : type.members) out.Put(BinaryTypeOf(*member.type));
        for (const Type::Member& member : type.members) WriteTypeDetail(*member.type);
        if (!type.is_system) out.Put(kLibraryId);
    }

    static BinaryType BinaryTypeOf(const Type& type) {
        if (type.shape == Shape::Primitive) return BinaryType::Primitive;
        if (type.shape == Shape::Text) return BinaryType::String;
        if (type.shape == Shape::Array) {
            if (type.element->shape == Shape::Primitive) return BinaryType::PrimitiveArray;
            if (type.element->shape == Shape::Text) return BinaryType::StringArray;
        }
        // Enumerations, shared records and the remaining arrays end here, and WriteTypeDetail then
        // adds the class name.
        return type.is_system ? BinaryType::SystemClass : BinaryType::Class;
    }

    void WriteTypeDetail(const Type& type) {
        switch (BinaryTypeOf(type)) {
            case BinaryType::Primitive: return out.Put(type.primitive);
            case BinaryType::PrimitiveArray: return out.Put(type.element->primitive);
            case BinaryType::SystemClass: return out.PutText(type.name);
            case BinaryType::Class: out.PutText(type.name); return out.Put(kLibraryId);
            default: return;
        }
    }

    static int32_t CountOf(const Object& collection) {
        return static_cast<int32_t>(collection.type->field->size(collection.value));
    }

    void Refer(const Object& object) {
        out.Put(RecordTag::Reference, object.id);
        pending.push_back(object);
    }

    /// Other writers use up an id on each change of subject, even to a known object. Counting as
    /// they do lets our streams be checked against theirs byte for byte.
    void ReferAgain(int32_t id) {
        out.Put(RecordTag::Reference, id);
        // With 5 mentioned last, another reference to 5 uses no id. One to 3 uses one up, and a
        // further one to 3 does not.
        if (std::exchange(last_mentioned, id) != id) NewId();
    }

    int32_t NewId() { return ++last_id; }
    int32_t NewMention() { return last_mentioned = NewId(); }

    Output out;
    std::deque<Object> pending;
    std::vector<int32_t> class_ids;
    // The keys are views of the graph's own strings, which must stay in place until the end.
    OrderedMap<std::string_view, int32_t> text_ids;
    OrderedMap<const void*, int32_t> record_ids;
    int32_t last_id = kLibraryId;
    int32_t last_mentioned = 0;
    size_t entry_count = 0;
    bool made_room = false;
};

}  // namespace

// Gives an empty vector when there is no schema.
std::vector<uint8_t> detail::Write(const void* root, const Schema* schema) {
    if (!schema) return {};
    // The field tables know no const; the writer only looks.
    return Writer(*schema).Run(schema->Root(), const_cast<void*>(root));
}

}  // namespace engine::nrbf
