/*
 * Packs values into one bounded message and unpacks them again, checking sizes before bytes are
 * added or taken. BufferSerializer runs one field list in either direction, depending on which of
 * its two pointers is set, so both ends must visit the same fields in the same order.
 */
#include "engine/multiplayer/buffer.h"

#include <algorithm>

#include "engine/base/math.h"
#include "engine/base/text.h"

namespace engine {

BufferWriter::BufferWriter(size_t initial_size, size_t max_size) : max_size(max_size) {
    bytes.reserve(std::min(initial_size, max_size));
}

void BufferWriter::WriteBytes(std::span<const uint8_t> more) {
    // The subtraction cannot wrap, since the buffer never outgrows its maximum. With a maximum of
    // 10 and 8 bytes held, 3 more throw because only 2 fit.
    if (more.size() > max_size - bytes.size()) throw BufferError("the message is too large");
    bytes.insert(bytes.end(), more.begin(), more.end());
}

void BufferWriter::WriteString(std::string_view text) {
    const std::u16string units = ToUtf16(text);
    Write(static_cast<uint32_t>(units.size()));
    WriteBytes({reinterpret_cast<const uint8_t*>(units.data()), units.size() * sizeof(char16_t)});
}

void BufferWriter::WriteNarrowString(std::string_view text) {
    const std::u16string units = ToUtf16(text);
    Write(static_cast<uint32_t>(units.size()));
    // Units above 255 lose their high byte: U+0141 is read back as U+0041, "A".
    WriteBytes(std::vector<uint8_t>(units.begin(), units.end()));
}

// The span points into the message itself, so it is valid only as long as those bytes are. A
// failed read leaves the position where it was.
std::span<const uint8_t> BufferReader::ReadBytes(size_t count) {
    if (count > Remaining()) throw BufferError("the message is too short");
    position += count;
    return bytes.subspan(position - count, count);
}

std::string BufferReader::ReadString() {
    const size_t length = Read<uint32_t>();
    // Taking the bytes before allocating the string makes a count that the message cannot back
    // throw first: a count of 5 needs 10 bytes.
    const auto raw = ReadBytes(length * sizeof(char16_t));
    std::u16string units(length, u'\0');
    std::ranges::copy(raw, reinterpret_cast<uint8_t*>(units.data()));
    return ToUtf8(units);
}

std::string BufferReader::ReadNarrowString() {
    const auto raw = ReadBytes(Read<uint32_t>());
    return ToUtf8(std::u16string(raw.begin(), raw.end()));
}

size_t BufferReader::ReadCount() {
    // A count of -1 becomes 0, while 5 with 3 bytes left throws. This relies on each entry taking
    // at least one byte.
    const size_t count = std::max(Read<int32_t>(), 0);
    if (count > Remaining()) throw BufferError("the message is too short for its count");
    return count;
}

void BufferSerializer::NarrowString(std::string& text) {
    if (reader) {
        text = reader->ReadNarrowString();
    } else {
        writer->WriteNarrowString(text);
    }
}

size_t BufferSerializer::Count(size_t count) {
    if (reader) return reader->ReadCount();
    writer->Write(static_cast<int32_t>(count));
    return count;
}

// Gives the same bytes as the list template would, but copies them as one block.
void BufferSerializer::Field(std::vector<uint8_t>& bytes) {
    const size_t count = Count(bytes.size());
    if (reader) {
        const auto raw = reader->ReadBytes(count);
        bytes.assign(raw.begin(), raw.end());
    } else {
        writer->WriteBytes(bytes);
    }
}

void BufferSerializer::Field(std::string& text) {
    if (reader) {
        text = reader->ReadString();
    } else {
        writer->WriteString(text);
    }
}

void BufferSerializer::Field(Vec3& vector) {
    (*this)(vector.x, vector.y, vector.z);
    // By now the components are already stored, so the caller's vector has changed even when this
    // throws.
    if (reader && !vector.IsFinite()) throw BufferError("a vector is not finite");
}

void BufferSerializer::Field(Quat& rotation) {
    (*this)(rotation.x, rotation.y, rotation.z, rotation.w);
    if (reader && !rotation.IsFinite()) throw BufferError("a rotation is not finite");
}

}  // namespace engine
