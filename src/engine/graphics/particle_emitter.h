#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace engine {

enum class ParticleShape {
    /// A blurred dot: glow, smoke, dust.
    Soft,
    /// A tumbling square: splinters, leaves, tongues of flame.
    Chip,
    /// Drawn out along its way: rain, sparks.
    Streak,
};
ENGINE_ENUM(ParticleShape, Soft, Chip, Streak)

struct Particle {
    Vec3 position;
    Vec3 velocity;
    Color color;
    float size = 0;
    float angle = 0;
};

/// Throws particles from the moment it starts running. Nothing is simulated: where each one is
/// follows from the time alone, so an emitter that nobody draws costs nothing. They move along with
/// the emitter.
class ParticleEmitter : public Component {
public:
    /// How many at the start, and how many each second for ever.
    int burst = 0;
    float rate = 0;
    /// Begins as if it had been running for long.
    bool prewarm = false;
    float lifetime = 1;
    /// The size of the box in which they start.
    Vec3 area;
    Vec3 direction = Vec3::Up();
    /// The most degrees by which one leaves `direction`.
    float spread = 25;
    float speed = 1;
    /// Downward, in metres a second squared.
    float gravity = 0;
    /// At birth and at death.
    float size = 0.2f;
    float end_size = 0;
    Color color;
    /// Left out, it keeps its colour. It always fades at the very end.
    std::optional<Color> end_color;
    /// From 0 to 1: how much they differ in speed, size and lifetime.
    float variation = 0.4f;
    ParticleShape shape = ParticleShape::Soft;
    /// Shines by itself, where others darken at night.
    bool glow = false;
    /// Brightens what is behind it instead of hiding it.
    bool additive = false;

    void Describe(Fields& fields) override;

    /// Those alive now, in the world.
    std::vector<Particle> Particles() const;
    /// No particle gets farther than this from the object.
    float Reach() const;

private:
    void OnCreate() override;
    void OnActivate() override { start_time = Time(); }
    void AddParticle(std::int64_t number, float age, std::vector<Particle>& particles) const;

    double start_time = 0;
    std::uint64_t seed = 0;
};

}  // namespace engine
