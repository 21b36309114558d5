#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

struct Quat;
struct Vec3;

static_assert(std::endian::native == std::endian::little,
              "values are copied as they lie in memory");

/// A write past a buffer's maximum, a read past its end, or bytes that make no sense.
class BufferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A number, flag or enumeration: it travels little-endian in its own width.
template <class T>
concept WireScalar = std::is_arithmetic_v<T> || std::is_enum_v<T>;

/// Builds one message. It grows up to its maximum; a write beyond that throws BufferError.
class BufferWriter {
public:
    BufferWriter(size_t initial_size, size_t max_size);

    template <WireScalar T>
    void Write(T value) {
        WriteBytes({reinterpret_cast<const uint8_t*>(&value), sizeof value});
    }
    /// The bytes as they are, without a length.
    void WriteBytes(std::span<const uint8_t> more);
    /// A 32-bit count of UTF-16 code units, then two bytes for each.
    void WriteString(std::string_view text);
    /// A 32-bit count of UTF-16 code units, then the low byte of each.
    void WriteNarrowString(std::string_view text);

    std::span<const uint8_t> Data() const { return bytes; }
    size_t Length() const { return bytes.size(); }

private:
    std::vector<uint8_t> bytes;
    size_t max_size;
};

/// Walks over one message, whose bytes it does not own. A read past the end throws BufferError.
class BufferReader {
public:
    explicit BufferReader(std::span<const uint8_t> bytes) : bytes(bytes) {}

    template <WireScalar T>
    T Read() {
        if constexpr (std::is_same_v<T, bool>) {
            return Read<uint8_t>() != 0;
        } else {
            T value;
            std::memcpy(&value, ReadBytes(sizeof value).data(), sizeof value);
            return value;
        }
    }
    std::span<const uint8_t> ReadBytes(size_t count);
    std::span<const uint8_t> ReadRest() { return ReadBytes(Remaining()); }
    std::string ReadString();
    std::string ReadNarrowString();
    /// The 32-bit count ahead of a list. Below zero reads as 0, and a count of more entries than
    /// there are bytes left throws, so the result is safe to allocate for.
    size_t ReadCount();

    size_t Position() const { return position; }
    size_t Length() const { return bytes.size(); }
    size_t Remaining() const { return bytes.size() - position; }
    /// Moves the read position, at most to the end.
    void Seek(size_t to) { position = to < bytes.size() ? to : bytes.size(); }

private:
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

class BufferSerializer;

/// A record that lists its fields once, for writing and for reading:
///     void NetworkSerialize(engine::BufferSerializer& wire) { wire(item_id, quantity, pos); }
template <class T>
concept WireRecord = requires(T& record, BufferSerializer& wire) { record.NetworkSerialize(wire); };

/// Writes the fields that it is shown, or reads into them.
class BufferSerializer {
public:
    explicit BufferSerializer(BufferWriter& writer) : writer(&writer) {}
    explicit BufferSerializer(BufferReader& reader) : reader(&reader) {}

    bool IsReader() const { return reader != nullptr; }
    bool IsWriter() const { return writer != nullptr; }
    BufferReader& Reader() const { return *reader; }
    BufferWriter& Writer() const { return *writer; }

    /// Takes scalars, texts, vectors, rotations, records, and std::vectors of any of those.
    /// A vector or rotation that is not finite fails the read.
    template <class... Fields>
    void operator()(Fields&... fields) {
        (Field(fields), ...);
    }
    /// A text with one byte for each character.
    void NarrowString(std::string& text);
    /// Writes `count` and returns it, or returns the count read (see BufferReader::ReadCount).
    size_t Count(size_t count);

private:
    template <WireScalar T>
    void Field(T& value) {
        if (reader) {
            value = reader->Read<T>();
        } else {
            writer->Write(value);
        }
    }
    template <WireRecord T>
    void Field(T& record) {
        record.NetworkSerialize(*this);
    }
    template <class T>
    void Field(std::vector<T>& list) {
        const size_t count = Count(list.size());
        if (reader) list.clear();
        for (size_t i = 0; i < count; ++i) Field(reader ? list.emplace_back() : list[i]);
    }
    void Field(std::vector<uint8_t>& bytes);
    void Field(std::string& text);
    void Field(Vec3& vector);
    void Field(Quat& rotation);

    BufferWriter* writer = nullptr;
    BufferReader* reader = nullptr;
};

template <WireRecord T>
void WriteRecord(BufferWriter& writer, const T& record) {
    BufferSerializer wire(writer);
    const_cast<T&>(record).NetworkSerialize(wire);  // a writing serializer only looks
}

template <WireRecord T>
T ReadRecord(BufferReader& reader) {
    BufferSerializer wire(reader);
    T record{};
    record.NetworkSerialize(wire);
    return record;
}

}  // namespace engine
