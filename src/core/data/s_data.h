#pragma once

#include <string>

#include "engine/assets/asset.h"

namespace engine {
class BufferSerializer;
}

namespace Thistlewake {

/// The base of what a list of loot, stock or starting items may hold.
class SData : public engine::Asset {};

/// A data asset that saves and peers name by an id.
class IdData : public SData {
public:
    std::string id;  ///< The file's name, unless given.

    void Describe(engine::Fields& fields) override;

protected:
    void OnLoaded() override;
};

/// Names a data asset in a record that travels. None is the empty id.
struct DataRef {
    std::string id;

    explicit DataRef(const IdData* data) : id(data ? data->id : "") {}
    void NetworkSerialize(engine::BufferSerializer& wire);
};

}  // namespace Thistlewake
