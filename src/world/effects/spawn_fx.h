#pragma once

#include "engine/scene/component.h"

namespace Thistlewake {

/// Removes an effect's object when it has played.
class SpawnFX : public engine::Component {
public:
    float lifetime = 5;  ///< Seconds.

    void Describe(engine::Fields& fields) override { fields("lifetime", lifetime); }

private:
    void OnBegin() override { Object().DestroyAfter(lifetime); }
};

}  // namespace Thistlewake
