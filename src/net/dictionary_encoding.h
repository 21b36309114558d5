#pragma once

#include <memory>
#include <string>

#include "engine/base/ordered_map.h"
#include "engine/multiplayer/buffer.h"
#include "net/record_encoding.h"

/// Dictionaries inside a record's NetworkSerialize: a 32-bit count, then each key and its value.
/// Reading replaces the dictionary, and throws engine::BufferError when a key repeats.
namespace Tarnwire::NetworkTool {

/// One whole record as the base64 text of its object graph. None travels as the empty text.
template <class T>
void SerializeObject(engine::BufferSerializer& wire, std::shared_ptr<T>& object) {
    std::string text = wire.IsWriter() && object ? SerializeS(*object) : "";
    wire.NarrowString(text);
    if (wire.IsReader()) object = Deserialize<T>(std::string_view(text));
}

template <class Key, class Value>
void SerializeEntries(engine::BufferSerializer& wire, engine::OrderedMap<Key, Value>& dictionary,
                      auto serialize_value) {
    const size_t count = wire.Count(dictionary.size());
    if (wire.IsWriter()) {
        for (auto& [stored_key, value] : dictionary) {
            Key key = stored_key;
            wire(key);
            serialize_value(value);
        }
        return;
    }
    dictionary.Clear();
    for (size_t i = 0; i < count; ++i) {
        Key key{};
        wire(key);
        if (dictionary.Contains(key)) throw engine::BufferError("a dictionary key repeats");
        serialize_value(dictionary[key]);
    }
}

/// Values are texts, numbers or flags.
template <class Key, class Value>
void SerializeDictionary(engine::BufferSerializer& wire,
                         engine::OrderedMap<Key, Value>& dictionary) {
    SerializeEntries(wire, dictionary, [&](Value& value) { wire(value); });
}

/// Values are records in their field-by-field form; an absent one travels as a new record.
template <class Key, engine::WireRecord Record>
void SerializeDictionaryNetObject(engine::BufferSerializer& wire,
                                  engine::OrderedMap<Key, std::shared_ptr<Record>>& dictionary) {
    SerializeEntries(wire, dictionary, [&](std::shared_ptr<Record>& value) {
        const auto record = value ? value : std::make_shared<Record>();
        wire(*record);
        if (wire.IsReader()) value = record;
    });
}

/// Values are records in their object-graph form; one that does not decode reads as none.
template <class Key, class Record>
void SerializeDictionaryObject(engine::BufferSerializer& wire,
                               engine::OrderedMap<Key, std::shared_ptr<Record>>& dictionary) {
    SerializeEntries(wire, dictionary,
                     [&](std::shared_ptr<Record>& value) { SerializeObject(wire, value); });
}

template <class Enum>
concept WireEnum = std::is_enum_v<Enum> && sizeof(Enum) == sizeof(int32_t);

template <WireEnum Key>
void SerializeDictionaryEnum(engine::BufferSerializer& wire,
                             engine::OrderedMap<Key, float>& dictionary) {
    SerializeDictionary(wire, dictionary);
}

template <WireEnum Key, class Record>
void SerializeDictionaryEnumObject(engine::BufferSerializer& wire,
                                   engine::OrderedMap<Key, std::shared_ptr<Record>>& dictionary) {
    SerializeDictionaryObject(wire, dictionary);
}

}  // namespace Tarnwire::NetworkTool
