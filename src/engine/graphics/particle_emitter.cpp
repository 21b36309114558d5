/*
 * Computes particles from the time alone instead of simulating them step by step. `Particles`
 * works out which numbers can be alive, and `AddParticle` rebuilds each from a generator seeded
 * with its number, so a particle keeps its random traits from call to call. Nothing is stored
 * between calls.
 */
#include "engine/graphics/particle_emitter.h"

#include <algorithm>

namespace engine {
namespace {

constexpr int kMaxParticles = 4000;
/// As parts of a particle's life.
constexpr float kFadeIn = 0.1f;
constexpr float kFadeOut = 0.3f;

/// Emitters differ by their number, and leave the game's generator alone.
struct EmitterCount {
    std::uint64_t made = 0;
};

Vec3 WithinCone(Vec3 axis, float spread, Random& random) {
    // An even spread of heights covers the cap of a sphere evenly, without crowding at the axis. A
    // spread of 60 degrees gives heights from 0.5 to 1.
    const float height = random.Range(std::cos(spread * kDegToRad), 1.f);
    const Vec3 aside = random.Direction() * std::sqrt(std::max(1 - height * height, 0.f));
    return Quat::FromTo(Vec3::Up(), axis) * aside.WithY(height);
}

}  // namespace

REGISTER_TYPE(ParticleEmitter);

void ParticleEmitter::Describe(Fields& fields) {
    fields("burst", burst);
    fields("rate", rate);
    fields("prewarm", prewarm);
    fields("lifetime", lifetime);
    fields("area", area);
    fields("direction", direction);
    fields("spread", spread);
    fields("speed", speed);
    fields("gravity", gravity);
    fields("size", size);
    fields("end_size", end_size);
    fields("color", color);
    fields("end_color", end_color);
    fields("variation", variation);
    fields("shape", shape);
    fields("glow", glow);
    fields("additive", additive);
}

void ParticleEmitter::OnCreate() {
    // The emitter's number fills the upper 32 bits, which keeps the seeds of different emitters
    // apart.
    seed = ++Local<EmitterCount>().made << 32;
    Live<ParticleEmitter>().Add(*this);
}

std::vector<Particle> ParticleEmitter::Particles() const {
    std::vector<Particle> particles;
    const double elapsed = Time() - start_time;
    for (int i = 0; elapsed < lifetime && i < std::min(burst, kMaxParticles); ++i) {
        // Burst particles count down from -1, so they never share a number with the steady stream,
        // which counts up from 0.
        AddParticle(-1 - i, static_cast<float>(elapsed), particles);
    }
    if (rate <= 0) return particles;

    const double running = elapsed + (prewarm ? lifetime : 0);
    const auto newest = static_cast<std::int64_t>(running * rate);
    const std::int64_t alive = std::min(CeilToInt(lifetime * rate), kMaxParticles);
    // After 2.5 seconds at a rate of 10 and a lifetime of 1, this goes from 15 to 25. Particle 15
    // is just 1 second old and is dropped by `AddParticle`. If the cap applies, the oldest are
    // left out.
    for (std::int64_t i = std::max<std::int64_t>(newest - alive, 0); i <= newest; ++i) {
        AddParticle(i, static_cast<float>(running - i / static_cast<double>(rate)), particles);
    }
    return particles;
}

void ParticleEmitter::AddParticle(std::int64_t number, float age,
                                  std::vector<Particle>& particles) const {
    // The order of the draws below decides what each particle looks like; a new draw in between
    // changes all that follow.
    Random random(seed + number * 0x9E3779B97F4A7C15u);
    const auto varied = [&](float value) { return value * (1 - variation * random.Value()); };
    const float life = age / varied(lifetime);
    // Written this way round, the test also drops the NaN that 0 / 0 gives for a lifetime of 0.
    if (!(life < 1)) return;

    const Transform& place = Object().WorldTransform();
    const Vec3 within{random.Value() - 0.5f, random.Value() - 0.5f, random.Value() - 0.5f};
    const Vec3 heading = WithinCone(direction, spread, random);
    const Vec3 launch = place.rotation * heading * varied(speed * place.scale.y);
    const Vec3 fall = Vec3::Down() * (gravity * age);
    const float start_angle = random.Range(0.f, 360.f);
    const float spin = random.Range(-200.f, 200.f);

    Color now = Lerp(color, end_color.value_or(color), life);
    // The lowest factor wins: a life of 0.05 or of 0.85 gives half the alpha. Burst particles have
    // negative numbers and skip the fade-in.
    now.a *= std::min({1.f, number < 0 ? 1 : life / kFadeIn, (1 - life) / kFadeOut});
    particles.push_back({
        .position = Object().TransformPoint(Scale(within, area)) + (launch + fall / 2) * age,
        .velocity = launch + fall,
        .color = now,
        .size = varied(Lerp(size, end_size, life) * place.scale.y),
        .angle = start_angle + spin * age,
    });
}

float ParticleEmitter::Reach() const {
    const float thrown = area.Length() / 2 + std::abs(speed) * lifetime + std::max(size, end_size);
    // Gravity stays outside the scale because `AddParticle` does not scale it either. Over 3
    // seconds, a gravity of 1 adds 4.5.
    return thrown * Object().WorldScale().y + std::abs(gravity) * lifetime * lifetime / 2;
}

}  // namespace engine
