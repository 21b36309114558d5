/*
 * Reads a stream in one forward pass into the flat tables of a Document: layouts, objects and
 * values that name each other by index. Parser drives the pass and recurses into nested records,
 * while Cursor checks every read against the end of the bytes and ObjectIndex remembers which
 * object has which id. References stay raw ids until the pass is over, since one may name an
 * object that comes later in the stream; only then are they turned into indexes and each object's
 * holders counted. Anything malformed throws FormatError, so a caller gets a whole Document or
 * none.
 */
#include "engine/nrbf/document.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <set>

namespace engine::nrbf {
namespace {

using Value = Document::Value;
using Object = Document::Object;

// Being noreturn, it lets functions such as ReadTextLength and ReadObject end in a refusal with no
// value to return.
[[noreturn]] void Refuse(const char* reason) {
    throw FormatError(reason);
}

/// Reads the format's plain values, and never past the end.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> source) : bytes(source) {}

    size_t Remaining() const { return bytes.size() - position; }

    /// Steps over `count` bytes and tells where they start.
    uint32_t Skip(size_t count) {
        // Compares with what is left instead of adding to the position, so a huge `count` cannot
        // wrap around and pass.
        if (count > Remaining()) Refuse("the stream ends early");
        const auto start = static_cast<uint32_t>(position);
        position += count;
        return start;
    }

    template <class T>
    T Read() {
        T value;
        // Values lie at any offset, so they are copied and not read in place. An enumeration may
        // come out holding a byte that none of its names has; whoever switches on it must handle
        // that.
        std::memcpy(&value, bytes.data() + Skip(sizeof value), sizeof value);
        return value;
    }

    uint32_t ReadCount() {
        const auto count = Read<int32_t>();
        if (count < 0) Refuse("a count is negative");
        return static_cast<uint32_t>(count);
    }

    /// The length before a text: seven bits a byte, lowest first, in five bytes at most.
    uint32_t ReadTextLength() {
        uint64_t length = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const auto byte = Read<uint8_t>();
            // The bytes AC 02 give 0x2C = 44, then 2 << 7 = 256 more: 300. Testing the partial sum
            // at each byte is sound because it only grows, and it keeps the result within 32 bits.
            length |= uint64_t{byte & 0x7Fu} << shift;
            if (length > Remaining()) Refuse("the stream ends early");
            if (byte < 0x80) return static_cast<uint32_t>(length);
        }
        Refuse("a text's length is malformed");
    }

    // The text is a view into the stream, not a copy.
    std::string_view ReadText() {
        const uint32_t length = ReadTextLength();
        return {reinterpret_cast<const char*>(bytes.data()) + Skip(length), length};
    }

private:
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

/// Finds objects by id. Writers count up from 1, which a plain array serves best; the format
/// allows any number, and those go into a tree so that a large one costs no memory.
class ObjectIndex {
public:
    explicit ObjectIndex(size_t stream_size) : dense_limit(stream_size) {}

    // An object with no usable id still stands in the document, held by the value it was nested
    // in; it just cannot be found here.
    void Add(int32_t id, uint32_t object) {
        if (id <= 0) return;  // nothing may refer to these
        uint32_t& slot = Slot(static_cast<uint32_t>(id));
        if (slot != kNone) Refuse("two objects have one id");
        slot = object;
    }

    uint32_t Find(uint32_t id) {
        const uint32_t object = Slot(id);
        if (object == kNone) Refuse("a reference leads nowhere");
        return object;
    }

private:
    static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

    // Makes the slot if there is none, holding kNone, so Find and Add can both tell an unused id.
    // The reference it returns lasts only until the next call, which may move the array.
    uint32_t& Slot(uint32_t id) {
        if (id >= dense_limit) return sparse.try_emplace(id, kNone).first->second;
        // Grows to about twice the id, so ids that count up cause few moves: id 1 makes 3 slots,
        // id 3 then makes 7. The limit is above `id` here, so the slot exists even when the size
        // is capped.
        if (id >= dense.size()) dense.resize(std::min(size_t{id} * 2 + 1, dense_limit), kNone);
        return dense[id];
    }

    size_t dense_limit;
    std::vector<uint32_t> dense;
    std::map<uint32_t, uint32_t> sparse;
};

class Parser {
public:
    explicit Parser(std::span<const uint8_t> bytes) : in(bytes), index(bytes.size()) {
        document.bytes = bytes;
        // A little more than our own records need, so that neither array moves as it fills.
        document.values.reserve(bytes.size() / 4);
        document.objects.reserve(bytes.size() / 12);
    }

    // Gives the document away, hence callable only on a Parser that is done with.
    Document Run() && {
        const uint32_t root_id = ReadHeader();
        for (RecordTag tag = NextTag(); tag != RecordTag::MessageEnd; tag = NextTag()) {
            ReadObject(tag, 0);
        }
        // Nested objects pass through here as well as references, so that both count as holders.
        // The root is resolved last and counts as one more: a root that nothing else refers to
        // ends with 1, and an object that nobody holds with 0.
        for (Value& value : document.values) Resolve(value);
        document.root = {Value::Kind::Unresolved, Primitive::None, root_id};
        Resolve(document.root);
        return std::move(document);
    }

private:
    static Value ObjectValue(uint32_t object) {
        return {Value::Kind::Object, Primitive::None, object};
    }

    void Resolve(Value& value) {
        if (value.kind == Value::Kind::Unresolved) value = ObjectValue(index.Find(value.at));
        if (value.kind != Value::Kind::Object) return;
        uint8_t& holders = document.objects[value.at].holders;
        // Stops at 2, so the byte cannot overflow however many references there are.
        if (holders < 2) ++holders;
    }

    uint32_t ReadHeader() {
        if (in.Read<RecordTag>() != RecordTag::Header) Refuse("this is no object graph");
        const auto root_id = in.Read<uint32_t>();
        in.Read<int32_t>();  // the headers of a remote call
        if (in.Read<int32_t>() != kMajorVersion || in.Read<int32_t>() != kMinorVersion) {
            Refuse("the format's version is unknown");
        }
        return root_id;
    }

    /// A library may be declared before any record.
    RecordTag NextTag() {
        auto tag = in.Read<RecordTag>();
        for (; tag == RecordTag::Library; tag = in.Read<RecordTag>()) {
            libraries.insert(in.Read<int32_t>());
            in.ReadText();
        }
        return tag;
    }

    void ReadLibraryId() {
        if (!libraries.contains(in.Read<int32_t>())) Refuse("a class names no declared library");
    }

    Primitive ReadPrimitiveType() {
        const auto type = in.Read<Primitive>();
        // A width of 0 means either a varying width or an unknown byte, so the two varying types
        // are let through by name. Primitive::None is refused too; otherwise it would pass for a
        // member whose values are records.
        if (SizeOf(type) == 0 && type != Primitive::Char && type != Primitive::Decimal) {
            Refuse("a primitive type is unknown");
        }
        return type;
    }

    /// Reads what follows a BinaryType, of which only a primitive type changes how values are read.
    Primitive ReadTypeDetail(BinaryType type) {
        switch (type) {
            case BinaryType::Primitive: return ReadPrimitiveType();
            case BinaryType::PrimitiveArray: ReadPrimitiveType(); break;
            case BinaryType::SystemClass: in.ReadText(); break;
            case BinaryType::Class:
                in.ReadText();
                ReadLibraryId();
                break;
            case BinaryType::String:
            case BinaryType::Object:
            case BinaryType::ObjectArray:
            case BinaryType::StringArray: break;
            default: Refuse("a member type is unknown");
        }
        return Primitive::None;
    }

    // The stream gives the class name, the member count, all the names, one type byte for each
    // member, then the details of those types in the same order. The layout is registered before
    // any member's value is read, so an object nested in the first instance can already refer to
    // it.
    uint32_t ReadLayout(int32_t id, RecordTag tag) {
        Document::Layout layout{in.ReadText(), {}};
        // The list grows as names are read and not by the claimed count, so a false count runs
        // into the end of the stream before it can cost much memory.
        for (uint32_t left = in.ReadCount(); left > 0; --left) {
            layout.members.push_back({in.ReadText(), Primitive::None});
        }
        // `type` walks the row of type bytes while the cursor, already past them, reads the
        // details.
        const uint8_t* type = document.bytes.data() + in.Skip(layout.members.size());
        for (Document::Member& member : layout.members) {
            member.primitive = ReadTypeDetail(BinaryType{*type++});
        }
        if (tag == RecordTag::ClassWithMembersAndTypes) ReadLibraryId();

        const auto layout_index = static_cast<uint32_t>(document.layouts.size());
        if (!layout_by_id.emplace(id, layout_index).second) Refuse("two classes have one id");
        document.layouts.push_back(std::move(layout));
        return layout_index;
    }

    uint32_t ReadLayoutId() {
        const auto found = layout_by_id.find(in.Read<int32_t>());
        if (found == layout_by_id.end()) Refuse("an object's class was never declared");
        return found->second;
    }

    // Only notes where the value starts and steps over it; nothing is decoded. For a Decimal that
    // is the length before its text, for a Char its first UTF-8 byte.
    Value ReadPrimitive(Primitive type) {
        const uint32_t start = in.Skip(SizeOf(type));
        if (type == Primitive::Decimal) in.ReadText();
        // The leading one bits of the first byte tell how long the character is: 0xE2 has three,
        // so two more bytes follow. An ASCII byte has none, and the max turns its -1 into 0.
        if (type == Primitive::Char) in.Skip(std::max(std::countl_one(in.Read<uint8_t>()) - 1, 0));
        return {Value::Kind::Primitive, type, start};
    }

    Value ReadValue(RecordTag tag, int depth) {
        switch (tag) {
            case RecordTag::Null: return {};
            case RecordTag::TypedPrimitive: return ReadPrimitive(ReadPrimitiveType());
            case RecordTag::Reference:
                // Until Resolve runs, `at` holds the id and not an index.
                return {Value::Kind::Unresolved, Primitive::None, in.Read<uint32_t>()};
            default: return ReadObject(tag, depth + 1);
        }
    }

    Value ReadObject(RecordTag tag, int depth) {
        // The depth grows by one with each object nested in the stream, which bounds the recursion
        // through ReadValue.
        if (depth > kMaxDepth) Refuse("objects nest too deeply");
        const auto id = in.Read<int32_t>();
        switch (tag) {
            case RecordTag::String: {
                const uint32_t length = in.ReadTextLength();
                return Add(id, {Object::Kind::Text, 0, 0, in.Skip(length), length});
            }
            case RecordTag::ClassWithId: return ReadInstance(id, ReadLayoutId(), depth);
            case RecordTag::SystemClassWithMembersAndTypes:
            case RecordTag::ClassWithMembersAndTypes:
                return ReadInstance(id, ReadLayout(id, tag), depth);
            case RecordTag::Array:
            case RecordTag::PrimitiveArray:
            case RecordTag::ObjectArray:
            case RecordTag::StringArray: return ReadArray(id, tag, depth);
            default: Refuse("a record is unknown or out of place");
        }
    }

    Value ReadInstance(int32_t id, uint32_t layout, int depth) {
        const auto count = static_cast<uint32_t>(document.layouts[layout].members.size());
        // The slots are claimed before the members are read, so they stay in one row while nested
        // objects claim theirs behind them. With no values so far, an instance of two members
        // takes slots 0 and 1, and an array of three within it takes 2 to 4.
        const uint32_t first = ClaimValues(count);
        for (uint32_t i = 0; i < count; ++i) {
            const Primitive primitive = document.layouts[layout].members[i].primitive;
            const Value value = primitive != Primitive::None ? ReadPrimitive(primitive)
                                                             : ReadValue(NextTag(), depth);
            // Stored only once it is read: reading may nest, which can grow `values` and `layouts`
            // and move them, so no reference into either is kept across it.
            document.values[first + i] = value;
        }
        // An object is added after all that is nested in it, and so has a higher index than they
        // do.
        return Add(id, {Object::Kind::Instance, 0, layout, first, count});
    }

    Value ReadArray(int32_t id, RecordTag tag, int depth) {
        // The shape and the number of dimensions come before the length, the element type after
        // it; the reads must keep that order.
        if (tag == RecordTag::Array &&
            (in.Read<uint8_t>() != kSingleDimension || in.Read<int32_t>() != 1)) {
            Refuse("an array is not a plain row");
        }
        const uint32_t count = in.ReadCount();
        Primitive primitive = Primitive::None;
        if (tag == RecordTag::Array) primitive = ReadTypeDetail(in.Read<BinaryType>());
        if (tag == RecordTag::PrimitiveArray) primitive = ReadPrimitiveType();

        const uint32_t first = ClaimValues(count);
        for (uint32_t done = 0; done < count;) {
            done += ReadElements(primitive, first + done, depth);
            // With 3 elements claimed and 1 done, a run of 5 makes 6 and is refused. The sum
            // cannot wrap, as both parts are below 2^31.
            if (done > count) Refuse("a run of nulls overruns its array");
        }
        return Add(id, {Object::Kind::Array, 0, 0, first, count});
    }

    /// Reads one element into `slot`, or a run of nulls, and tells how many elements that was.
    uint32_t ReadElements(Primitive primitive, uint32_t slot, int depth) {
        if (primitive != Primitive::None) {
            document.values[slot] = ReadPrimitive(primitive);
            return 1;
        }
        const RecordTag tag = NextTag();
        // The slots of a run are left alone: ClaimValues made them null.
        if (tag == RecordTag::NullRun8) return in.Read<uint8_t>();
        if (tag == RecordTag::NullRun32) return in.ReadCount();
        const Value value = ReadValue(tag, depth);
        document.values[slot] = value;
        return 1;
    }

    /// A value takes at least a byte, so the stream's size bounds all of its counts together.
    uint32_t ClaimValues(uint32_t count) {
        const size_t first = document.values.size();
        // There are never more values than bytes, as this very test ensures, so the subtraction
        // cannot go below zero. With 90 values claimed from 100 bytes, a claim of 10 passes and
        // one of 11 does not.
        if (count > document.bytes.size() - first) Refuse("a count exceeds the stream");
        document.values.resize(first + count);
        return static_cast<uint32_t>(first);
    }

    Value Add(int32_t id, const Object& object) {
        const auto object_index = static_cast<uint32_t>(document.objects.size());
        document.objects.push_back(object);
        index.Add(id, object_index);
        return ObjectValue(object_index);
    }

    Cursor in;
    Document document;
    ObjectIndex index;
    // Keyed by the id of the object that declared the class, which is how later instances name it.
    std::map<int32_t, uint32_t> layout_by_id;
    std::set<int32_t> libraries;
};

}  // namespace

Document Document::Parse(std::span<const uint8_t> bytes) {
    // Lets every offset, index and count in the document fit in 32 bits, which the casts above
    // rely on.
    if (bytes.size() > size_t{std::numeric_limits<int32_t>::max()})
        Refuse("the stream is too long");
    return Parser(bytes).Run();
}

}  // namespace engine::nrbf
