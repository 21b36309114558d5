/*
 * Moves HTTP bodies over a connection piece by piece. `BodyReader` counts down `left`, the bytes
 * still due in the body or current chunk, and calls `EndRequest` once the body is complete. A
 * failure goes through `Refuse`, which records a status before it throws, so later reads throw as
 * well. In the other direction, `SendInParts` holds a writer to its announced length.
 */
#include "engine/os/http_body.h"

#include <algorithm>
#include <charconv>

#include "engine/base/log.h"
#include "engine/base/text.h"

namespace engine::http_body {
namespace {

constexpr size_t kMaxChunkLine = 1024;

}  // namespace

BodyReader::BodyReader(http_connection::Connection& connection, std::optional<uint64_t> length,
                       size_t limit)
    : connection(connection), chunked(!length), left(length.value_or(0)), limit(limit) {
    // Nothing is thrown yet: the first `Read` does that, and `Refusal` can already tell the
    // status.
    if (left > limit) refusal = http_status::kTooLarge;
    if (!chunked && left == 0) connection.EndRequest();
}

size_t BodyReader::Read(std::span<char> into) {
    if (refusal != 0) throw HttpError("the request's body cannot be read");
    if (left == 0 && chunked && !ended) StartChunk();
    if (left == 0 || into.empty()) return 0;
    const ssize_t count = connection.Read(into.data(), std::min<uint64_t>(into.size(), left));
    if (count <= 0) Refuse(http_status::kBadRequest);
    left -= count;
    // A chunk's data is followed by a bare CR LF, which has to be consumed before the next size
    // line can be read.
    if (left == 0 && chunked && !ReadLine().empty()) Refuse(http_status::kBadRequest);
    if (left == 0 && !chunked) connection.EndRequest();
    return static_cast<size_t>(count);
}

void BodyReader::Refuse(int status) {
    refusal = status;
    throw HttpError(status == http_status::kTooLarge ? "the request's body is too large"
                                                     : "the request's body broke off");
}

void BodyReader::StartChunk() {
    const std::string line = ReadLine();
    // Anything after a semicolon is a chunk extension and is ignored: "1a;x=y" means 26 bytes.
    const std::string_view digits = Trim(std::string_view(line).substr(0, line.find(';')));
    uint64_t size = 0;
    const char* const digits_end = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(digits.data(), digits_end, size, 16);
    if (digits.empty() || error != std::errc{} || end != digits_end) {
        Refuse(http_status::kBadRequest);
    }
    // `taken` never passes `limit`, so this subtraction cannot wrap as a sum with a huge `size`
    // could. With a limit of 100 and 60 taken, a chunk of 41 is refused.
    if (size > limit - taken) Refuse(http_status::kTooLarge);
    taken += size;
    left = size;
    if (size > 0) return;
    while (!ReadLine().empty()) {  // the trailers, which nobody reads
    }
    ended = true;
    connection.EndRequest();
}

std::string BodyReader::ReadLine() {
    std::string line;
    for (char byte = 0; byte != '\n';) {
        if (connection.Read(&byte, 1) != 1 || line.size() > kMaxChunkLine) {
            Refuse(http_status::kBadRequest);
        }
        line += byte;
    }
    if (!line.ends_with("\r\n")) Refuse(http_status::kBadRequest);
    line.resize(line.size() - 2);
    return line;
}

void SendInParts(http_connection::Connection& connection, const HttpResponse::BodyWriter& writer,
                 uint64_t length) {
    uint64_t sent = 0;
    bool gone = false;
    const HttpResponse::PartSender send = [&](std::string_view part) {
        // With 8 of 10 bytes sent, a part of 5 is cut to 2 and the writer is told false.
        const size_t fits = std::min<uint64_t>(part.size(), length - sent);
        for (size_t at = 0; at < fits && !gone;) {
            const ssize_t count = connection.Write(part.data() + at, fits - at);
            gone = count <= 0;
            at += std::max<ssize_t>(count, 0);
        }
        if (!gone) sent += fits;
        return !gone && fits == part.size();
    };
    Guarded("an HTTP body writer", [&] { writer(send); });
    if (!gone && sent != length) {
        LogError("An HTTP body writer sent {} bytes of the {} that it announced", sent, length);
    }
}

}  // namespace engine::http_body
