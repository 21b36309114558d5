/*
 * Flies a shot along its direction, at first bending into it if a curve was set, and ends it when
 * its time is up or it hits something it may damage. The timer serves both as age and, times
 * speed, as distance flown.
 */
#include "world/equipment/projectile.h"

#include "core/scene/the_audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/physics/collider.h"
#include "player/player_character.h"
#include "world/objects/destructible.h"

namespace Thistlewake {
namespace {

constexpr float kShortestCurve = 0.01f;
constexpr float kCurveStretch = 1.25f;

}  // namespace

REGISTER_TYPE(Projectile);

void Projectile::Describe(engine::Fields& fields) {
    fields("damage", damage);
    fields("speed", speed);
    fields("duration", duration);
    fields("gravity", gravity);
    fields("shoot_sound", shoot_sound);
}

void Projectile::SetInitialCurve(engine::Vec3 start_dir, float dist) {
    curve_dir = start_dir;
    curve_dist = dist * kCurveStretch;
}

void Projectile::OnBegin() {
    TheAudio::SFX3D("projectile", shoot_sound, Position());
}

void Projectile::OnFrame() {
    const float seconds = engine::FrameTime();
    const float flown = timer * speed;
    const bool is_curving = curve_dist > kShortestCurve && flown < curve_dist;
    // With a `dist` of 10 the curve is 12.5 long; at speed 10, after 0.5 s, 5 is flown and the
    // heading is 40% of the way to `dir`. The least length keeps the division away from zero.
    const engine::Vec3 heading = is_curving ? Lerp(curve_dir, dir, flown / curve_dist) : dir;
    // Gravity waits for the curve's end, so the bend has a fixed goal.
    if (!is_curving) dir.y -= gravity * seconds;

    Object().SetPosition(Position() + heading * (speed * seconds));
    Object().SetRotation(engine::Quat::LookRotation(is_curving ? heading : dir));
    timer += seconds;
    if (timer > duration) Object().Destroy();
}

void Projectile::OnOverlapEnter(engine::Collider& other) {
    auto* target = other.Find<Destructible>();
    // Anything else is flown through.
    if (!target || target->attack_melee_only) return;
    target->TakeDamage(shooter.Get(), damage);
    Object().Destroy();
}

}  // namespace Thistlewake
