/*
 * Files colliders in two grids, searches them and moves the bodies that are awake. Changes gather
 * in `changed` and take effect at the next Sync. Filing a solid collider wakes the bodies near its
 * old and new places, which is how a moved support reaches a body at rest. In a step each body in
 * turn gains velocity, pushes against other bodies, then slides along what does not give way.
 * Overlaps are updated once the last body has moved.
 */
#include "engine/physics/world.h"

#include <algorithm>

namespace engine::physics {
namespace {

/// Bodies this near count as neighbours, since one at rest only touches what holds it up.
constexpr float kNeighbourGap = 0.05f;
// Keeps the shares in Jostle defined when a mass is zero or negative.
constexpr float kLightestMass = 1e-3f;

RigidBody* DynamicBodyOf(const Proxy& proxy) {
    RigidBody* body = proxy.body;
    return body && !body->IsKinematic() ? body : nullptr;
}

}  // namespace

// Keeping track

void World::NoteChange(Collider& collider) {
    if (!std::exchange(collider.awaits_sync, true)) changed.emplace_back(collider);
}

void World::Remove(Proxy& proxy) {
    if (!proxy.grid) return;
    Unlink(proxy);
    proxy.grid->Remove(proxy);
    overlap_tracker.NoteChange(proxy);
}

void World::Add(RigidBody& body) {
    body_on[&body.Object()] = &body;
    for (Collider* collider : body.Object().FindAllInChildren<Collider>()) NoteChange(*collider);
}

void World::Remove(RigidBody& body) {
    body_on.erase(&body.Object());
    for (Collider* collider : body.Object().FindAllInChildren<Collider>()) NoteChange(*collider);
}

void World::Enqueue(RigidBody& body) {
    if (!std::exchange(body.queued, true)) bodies_to_step.emplace_back(body);
}

void World::Sync() {
    for (Collider* collider : changed) {
        if (!collider) continue;
        collider->awaits_sync = false;
        if (collider->IsRunning()) File(*collider);
    }
    changed.clear();
}

void World::File(Collider& collider) {
    const Bounds bounds = collider.GetBounds();
    Proxy& proxy = collider.GetProxy();
    if (!IsInWorld(bounds)) return Remove(proxy);
    // Runs before the bounds and the body are replaced, so that bodies near the old place wake and
    // the old body forgets this collider.
    if (proxy.grid) Unlink(proxy);

    // Given once and kept when the collider is filed again, so the order of results does not
    // change.
    if (!proxy.collider) proxy.serial = ++colliders_seen;
    proxy.collider = &collider;
    proxy.layer = collider.Layer();
    proxy.is_trigger = collider.IsTrigger();
    proxy.body = BodyOf(collider.Object());

    Grid& grid = proxy.body || proxy.is_trigger ? actors : scenery;
    if (proxy.grid && proxy.grid != &grid) proxy.grid->Remove(proxy);
    grid.Place(proxy, bounds);

    if (proxy.body && !proxy.is_trigger) proxy.body->solids.push_back(&proxy);
    if (proxy.body) proxy.body->Wake();
    WakeBodiesNear(proxy);
    overlap_tracker.NoteChange(proxy);
}

void World::Unlink(Proxy& proxy) {
    if (proxy.body) std::erase(proxy.body->solids, &proxy);
    WakeBodiesNear(proxy);
}

RigidBody* World::BodyOf(const SceneObject& object) const {
    if (const auto found = body_on.find(&object); found != body_on.end()) return found->second;
    return object.Parent() ? BodyOf(*object.Parent()) : nullptr;
}

void World::WakeBodiesNear(const Proxy& proxy) {
    // A trigger holds nothing up, so its coming or going disturbs no body.
    if (proxy.is_trigger) return;
    actors.Search(Grown(proxy.bounds, kNeighbourGap), ++searches_made, [](Proxy& other) {
        if (other.body && !other.is_trigger) other.body->Wake();
    });
}

// Searching

std::uint64_t World::BeginSearch() {
    Sync();
    return ++searches_made;
}

void World::Search(const Bounds& box, std::uint64_t search, Visitor visit) const {
    scenery.Search(box, search, visit);
    actors.Search(box, search, visit);
}

void World::IgnoreLayerPair(int a, int b, bool ignore) {
    // Both directions of a pair are set together, so one tells for both.
    if (ignored_layers[a & 31].Has(b) == ignore) return;
    for (const auto& [one, other] : {std::pair(a, b), std::pair(b, a)}) {
        LayerMask& mask = ignored_layers[one & 31];
        mask = ignore ? mask | LayerMask::Of(other) : mask.Without(LayerMask::Of(other));
    }
    // Two pieces of scenery never meet, so noting the actors is enough: filing them anew wakes
    // their bodies and has their overlaps looked at again.
    actors.Search(Grown({}, kWorldReach), ++searches_made,
                  [this](Proxy& proxy) { NoteChange(*proxy.collider); });
}

bool World::CanMeet(const Proxy& a, const Proxy& b) const {
    // Equal bodies also stand for two colliders that have none.
    return a.body.Get() != b.body.Get() && !ignored_layers[a.layer & 31].Has(b.layer);
}

void World::FindOverlaps(const Proxy& proxy, std::vector<Proxy*>& found) {
    const auto consider = [&](Proxy& other) {
        if (!(proxy.is_trigger || other.is_trigger) || !CanMeet(proxy, other)) return;
        // Asked in a fixed order, so that both sides get the same answer.
        const bool first = proxy.serial < other.serial;
        if (first ? proxy.shape.Penetrate(other.shape) : other.shape.Penetrate(proxy.shape)) {
            found.push_back(&other);
        }
    };
    actors.Search(proxy.bounds, ++searches_made, consider);
    // A trigger without a body cannot meet scenery, as both lack one. The search number is the
    // same as above, so nothing is reported twice.
    if (proxy.is_trigger && proxy.body) scenery.Search(proxy.bounds, searches_made, consider);
}

// Stepping

void World::OnInput() {
    interpolator.Show(1);
}

void World::OnPhysicsDone() {
    interpolator.Show(Runtime::Current().clock.StepFraction());
}

void World::OnSimulate() {
    Sync();
    interpolator.BeginStep();
    // Bodies woken from here on, unless they still wait in this list, go into a new one and are
    // stepped next time.
    for (RigidBody* body : std::exchange(bodies_to_step, {})) {
        if (!body) continue;
        body->queued = false;
        // The flag is cleared before the step, so a body stays awake only if something wakes it
        // again, as its own move does in the sync.
        if (!std::exchange(body->awake, false) || body->is_kinematic) continue;
        Step(*body);
        Sync();  // wakes the body again if it moved
    }
    overlap_tracker.Update(
        [this](const Proxy& proxy, std::vector<Proxy*>& found) { FindOverlaps(proxy, found); });
}

void World::Step(RigidBody& body) {
    SceneObject& object = body.Object();
    const Transform before = object.LocalTransform();
    const bool turns = body.next_rotation.has_value();
    if (turns) {
        object.SetRotation(*std::exchange(body.next_rotation, std::nullopt));
        // The searches below must meet the colliders as turned.
        Sync();
    }
    if (body.use_gravity) body.velocity += kGravity * kPhysicsStep;
    // However great the drag, the factor stops at 0, so it never reverses the body.
    body.velocity = ClampLength(body.velocity * Clamp01(1 - body.drag * kPhysicsStep), kTopSpeed);

    Vec3 motion = body.velocity * kPhysicsStep;
    encounters.clear();
    // Other bodies come first, because their shove changes the motion that decides how far to look
    // for scenery.
    FindEncounters(body, actors, motion.Length());
    motion += Jostle(body, motion);
    FindEncounters(body, scenery, motion.Length());

    const Slide slide = SlideAmong(encounters, motion, body.velocity);
    body.velocity = slide.velocity;
    const bool moves = slide.offset.Length() > kTouchDepth;
    if (moves) object.SetPosition(object.Position() + slide.offset);
    // A body that starts to fall may move too little to count; touching nothing keeps it awake
    // until gravity has built up speed.
    if (moves || (body.use_gravity && !slide.touched)) body.Wake();
    if ((moves || turns) && body.interpolate) interpolator.Add(object, before);
}

void World::FindEncounters(const RigidBody& body, const Grid& grid, float reach) {
    for (const Proxy* own : body.solids) {
        // Each of the body's colliders gets a new search, so that one obstacle can be paired with
        // several of them.
        grid.Search(Grown(own->bounds, reach + kNeighbourGap), ++searches_made, [&](Proxy& other) {
            if (!other.is_trigger && CanMeet(*own, other)) encounters.push_back({own, &other});
        });
    }
}

// Takes the encounters with other dynamic bodies off the list, and returns how far this body must
// give way to them. Each of those gives way for its own part when its turn comes.
Vec3 World::Jostle(RigidBody& body, Vec3 motion) {
    Vec3 shove;
    for (const auto& [own, other] : encounters) {
        RigidBody* rival = DynamicBodyOf(*other);
        const auto overlap = rival ? own->shape.Penetrate(other->shape, motion) : std::nullopt;
        if (!overlap) continue;

        const float rival_mass = std::max(rival->mass, kLightestMass);
        // The lighter gives way more. Against a rival of mass 3, a body of mass 1 has a share of
        // 0.75: an overlap of 0.2 shoves it 0.15, and a closing speed of 4 gives it 3 and takes 1
        // from the rival.
        const float share = rival_mass / (rival_mass + std::max(body.mass, kLightestMass));
        const float closing = std::max(Dot(rival->velocity - body.velocity, overlap->normal), 0.f);
        shove += overlap->normal * (overlap->depth * share);
        body.velocity += overlap->normal * (closing * share);
        rival->SetVelocity(rival->velocity - overlap->normal * (closing * (1 - share)));
    }
    // What is left, scenery and kinematic bodies, does not give way, and the body slides along it.
    std::erase_if(encounters, [](const Encounter& met) { return DynamicBodyOf(*met.other); });
    return shove;
}

}  // namespace engine::physics
