/*
 * Closes a file descriptor when its holder dies; moving hands the number on instead of copying it,
 * so the old holder does not close it too.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace engine {

/// Owns a file descriptor. A negative one means none.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int number) : number(number) {}
    Descriptor(Descriptor&& other) noexcept : number(std::exchange(other.number, -1)) {}
    // Swapping leaves the old number with `other`, whose destructor closes it.
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(number, other.number);
        return *this;
    }
    ~Descriptor() {
        if (number >= 0) close(number);
    }

    int Get() const { return number; }
    explicit operator bool() const { return number >= 0; }

private:
    int number = -1;
};

}  // namespace engine
