#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/base64.h"
#include "engine/multiplayer/buffer.h"
#include "engine/nrbf/nrbf.h"

// Whole records as object graphs, for those too rich to travel field by field.
namespace Tarnwire::NetworkTool {

/// `obj` with everything it refers to. Empty when it cannot be encoded.
template <class T>
std::vector<uint8_t> Serialize(const T& obj) {
    return engine::nrbf::Encode(obj);
}

template <class T>
std::vector<uint8_t> Serialize(const std::shared_ptr<T>& obj) {
    return obj ? Serialize(*obj) : std::vector<uint8_t>();
}

/// The base64 text of Serialize(obj).
template <class T>
std::string SerializeS(const T& obj) {
    return engine::ToBase64(Serialize(obj));
}

/// Null unless the bytes hold a T, made only of the types that a T can hold.
template <class T>
std::shared_ptr<T> Deserialize(std::span<const uint8_t> bytes) {
    return engine::nrbf::Decode<T>(bytes).record;
}

/// Decodes base64 text. A text that is not base64 fails the enclosing read with a BufferError.
template <class T>
std::shared_ptr<T> Deserialize(std::string_view str) {
    const auto bytes = engine::FromBase64(str);
    if (!bytes) throw engine::BufferError("a record's text is not base64");
    return Deserialize<T>(*bytes);
}

}  // namespace Tarnwire::NetworkTool
