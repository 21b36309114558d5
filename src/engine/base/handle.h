#pragma once

#include <cstdint>

namespace engine {

class Tracked;

/// A place in the scene's table of objects and components. It outlives its tenants.
struct HandleSlot {
    Tracked* target = nullptr;
    std::uint32_t generation = 0;
};

/// A slot and the generation that it had: the untyped heart of `Ref`.
struct Handle {
    HandleSlot* slot = nullptr;
    std::uint32_t generation = 0;

    Tracked* Get() const { return slot && slot->generation == generation ? slot->target : nullptr; }
    bool operator==(const Handle&) const = default;
};

/// Something of a scene that a `Ref` can point to and that can own a subscription.
class Tracked {
public:
    Tracked() = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;

    Handle GetHandle() const { return own_handle; }

private:
    friend class Scene;
    Handle own_handle;
};

}  // namespace engine
