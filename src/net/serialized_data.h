#pragma once

#include <memory>
#include <typeinfo>

#include "engine/multiplayer/buffer.h"

namespace Tarnwire {

/// The payload handed to a record's callback: received bytes, or the record of a local run.
/// It lives for that one call; the record it yields may be kept through GetShared.
class SerializedData {
public:
    explicit SerializedData(engine::BufferReader& reader) : reader(&reader) {}
    template <engine::WireRecord T>
    explicit SerializedData(std::shared_ptr<T> record)
        : data(std::move(record)), type(&typeid(T)) {}

    /// Decodes the payload at the first call. Throws std::bad_cast when it holds another type.
    template <engine::WireRecord T>
    std::shared_ptr<T> GetShared() {
        if (!data) {
            auto record = std::make_shared<T>();
            engine::BufferSerializer wire(*reader);
            record->NetworkSerialize(wire);
            *this = SerializedData(std::move(record));
        }
        if (*type != typeid(T)) throw std::bad_cast();
        return std::static_pointer_cast<T>(data);
    }

    template <engine::WireRecord T>
    T& Get() {
        return *GetShared<T>();
    }

private:
    engine::BufferReader* reader = nullptr;
    std::shared_ptr<void> data;
    const std::type_info* type = nullptr;
};

}  // namespace Tarnwire
