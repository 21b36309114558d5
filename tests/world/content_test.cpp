/*
 * Checks the shipped content from inside a hosted game: that templates load, that data records and
 * templates point at one another, that prices leave no profit in buying and reselling, and that a
 * tap lands on what is drawn. The last check is geometric. It gathers an object's world-space
 * triangles, takes their bounds, and casts a grid of lines at them from several angles, comparing
 * hits on the drawn triangles with hits on colliders. Loops use EXPECT with an id or path, so one
 * run reports each bad asset rather than stopping at the first.
 */
#include <gtest/gtest.h>

#include "core/data/construction_data.h"
#include "core/data/item_data.h"
#include "core/data/spawn_data.h"
#include "engine/assets/object_template.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "support/game.h"
#include "world/building/construction.h"
#include "world/equipment/equip_item.h"
#include "world/objects/item.h"
#include "world/objects/selectable.h"
#include "world/objects/spawnable.h"

namespace Thistlewake {
namespace {

/// A client learns what an object is from its template alone.
template <class Kind>
const IdData* DataOf(const engine::ObjectTemplate* prefab) {
    // A missing template and a missing component both come back as null, so the caller's
    // comparison fails with the record's id instead of crashing.
    const Kind* component = prefab ? prefab->Find<Kind>() : nullptr;
    return component ? component->data : nullptr;
}

TEST(WorldContent, EveryTemplateLoadsAndNamesItsOwnData) {
    test::Game game;
    game.Host();
    for (const char* folder : {"fx", "items", "nature", "constructions", "projectiles"}) {
        for (const std::string& path : engine::ListAssets(std::string("templates/") + folder)) {
            EXPECT_TRUE(engine::TryLoad<engine::ObjectTemplate>(path)) << path;
        }
    }

    // The loop below visits loaded records, so a file that yields no record would go unnoticed
    // there; comparing the counts catches it.
    EXPECT_EQ(ItemData::GetAll().size(), engine::ListAssets("data/items").size());
    for (const ItemData* item : ItemData::GetAll()) {
        // This compares pointers: the template must lead back to this very record, not to one with
        // equal contents.
        EXPECT_EQ(DataOf<Item>(item->item_prefab), item) << item->id;
        EXPECT_TRUE(item->icon && !item->title.empty() && !item->desc.empty()) << item->id;
        // A template for the worn item is optional, but one that is named must carry EquipItem.
        EXPECT_TRUE(!item->equipped_prefab || item->equipped_prefab->Find<EquipItem>()) << item->id;
    }
    for (const ConstructionData* built : ConstructionData::GetAll()) {
        EXPECT_EQ(DataOf<Construction>(built->construction_prefab), built) << built->id;
    }
    for (const SpawnData* spawn : SpawnData::GetAll()) {
        EXPECT_EQ(DataOf<Spawnable>(spawn->prefab), spawn) << spawn->id;
    }
}

TEST(WorldContent, TheShopIsNoMint) {
    test::Game game;
    game.Host();
    for (const ItemData* item : ItemData::GetAll()) {
        // Items with a buy_cost of 0 are exempt. For the rest the comparison is strict, so equal
        // prices fail too.
        if (item->buy_cost > 0) {
            EXPECT_LT(item->sell_cost, item->buy_cost) << item->id;
        }
        // Each entry of the list adds its price, so an ingredient listed twice counts twice. With
        // ingredients at 4 and 6 and a craft_quantity of 2, the item may sell for at most 5, since
        // 5 * 2 = 10.
        int ingredients = 0;
        for (const ItemData* ingredient : item->craft_items) ingredients += ingredient->buy_cost;
        // Without this condition an item with no recipe would be held to a sum of 0.
        if (!item->craft_items.empty()) {
            EXPECT_LE(item->sell_cost * item->craft_quantity, ingredients) << item->id;
        }
    }
}

/// The triangles that a player sees of an object, where they stand in the world.
std::vector<std::array<engine::Vec3, 3>> SeenTriangles(const engine::SceneObject& object) {
    std::vector<std::array<engine::Vec3, 3>> triangles;
    for (const auto* renderer : object.FindAllInChildren<engine::MeshRenderer>()) {
        const auto& mesh = renderer->GetMesh();
        if (!mesh) continue;
        const auto& corners = mesh->triangles;
        // Three indices make one triangle. Writing the bound as i + 2 < size, rather than size -
        // 2, keeps the unsigned arithmetic from wrapping when the list is empty.
        for (size_t i = 0; i + 2 < corners.size(); i += 3) {
            auto& triangle = triangles.emplace_back();
            for (size_t k = 0; k < 3; ++k) {
                // The renderer's own object does the transform, so parts that sit on child objects
                // land where they are drawn.
                triangle[k] = renderer->Object().TransformPoint(mesh->vertices[corners[i + k]]);
            }
        }
    }
    return triangles;
}

engine::Bounds BoundsOf(const std::vector<std::array<engine::Vec3, 3>>& triangles) {
    // Starting at the first corner keeps the world's origin out of the box. An empty list makes
    // at() throw, so callers check for that first.
    engine::Bounds bounds{triangles.at(0)[0], triangles.at(0)[0]};
    for (const auto& triangle : triangles) {
        for (const engine::Vec3& corner : triangle) bounds.Include(corner);
    }
    return bounds;
}

// The Möller-Trumbore test: u and v are the weights of the second and third corners at the
// crossing point. For corners (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,0.25,-1) along +z,
// the determinant is -1, u and v are 0.25 and the distance is 1, so it meets.
bool Meets(const engine::Ray& ray, const std::array<engine::Vec3, 3>& triangle) {
    using engine::Cross;
    const engine::Vec3 side1 = triangle[1] - triangle[0], side2 = triangle[2] - triangle[0];
    const engine::Vec3 across = Cross(ray.direction, side2);
    const float determinant = Dot(side1, across);
    // Near zero the ray runs parallel to the triangle, and the divisions below would blow up.
    // Taking the absolute value lets triangles count from either side.
    if (std::abs(determinant) < 1e-9f) return false;
    const engine::Vec3 from = ray.origin - triangle[0];
    const float u = Dot(from, across) / determinant;
    const engine::Vec3 up = Cross(from, side1);
    const float v = Dot(ray.direction, up) / determinant;
    // The last term is the distance along the ray; requiring it to be positive drops triangles
    // behind the origin.
    return u >= 0 && v >= 0 && u + v <= 1 && Dot(side2, up) / determinant > 0;
}

/// Of the lines from the game's camera angles that meet the model, the share that meets a collider
/// of the object too, which is what a tap meets.
float TappedShareOfWhatIsSeen(const engine::SceneObject& object,
                              const std::vector<std::array<engine::Vec3, 3>>& triangles) {
    const engine::Bounds bounds = BoundsOf(triangles);
    constexpr int kLines = 24;
    int seen = 0, tapped = 0;
    for (const float heading : {0, 90, 180, 270}) {
        for (const float tilt : {35, 55}) {
            const engine::Quat turn = engine::Quat::Euler(tilt, heading, 0);
            const engine::Vec3 look = turn * engine::Vec3::Forward();
            const engine::Vec3 right = turn * engine::Vec3::Right(), up = turn * engine::Vec3::Up();
            const float reach = bounds.Extents().Length();
            for (int i = 0; i < kLines; ++i) {
                for (int j = 0; j < kLines; ++j) {
                    // Samples cell centres between -1 and 1: for i = 0, 1/24 - 1 is about -0.96,
                    // and for i = 23 it is about 0.96.
                    const float x = (2 * i + 1.f) / kLines - 1, y = (2 * j + 1.f) / kLines - 1;
                    // The line starts 30 units before the centre and is cast for 60, so it passes
                    // as far beyond the centre as it began in front.
                    const engine::Ray line{
                        bounds.Center() + (right * x + up * y) * reach - look * 30, look};
                    if (std::ranges::none_of(triangles,
                                             [&](const auto& t) { return Meets(line, t); }))
                        continue;
                    ++seen;
                    tapped += std::ranges::any_of(
                        engine::RaycastAll(line, 60), [&](const engine::RaycastHit& hit) {
                            // A collider on a child counts as long as the Selectable found above
                            // it is the object's own.
                            return hit.Object().FindInParents<Selectable>() ==
                                   object.Find<Selectable>();
                        });
                }
            }
        }
    }
    return static_cast<float>(tapped) / static_cast<float>(seen);
}

TEST(WorldContent, WhatAPlayerSeesOfTheLargerThingsOfTheLandIsWhatATapMeets) {
    test::Game game;
    game.Host();
    for (const char* folder : {"templates/nature", "templates/plants"}) {
        for (const std::string& path : engine::ListAssets(folder)) {
            const auto& source = engine::Load<engine::ObjectTemplate>(path);
            if (!source.Find<Selectable>()) continue;
            engine::SceneObject& thing = engine::Instantiate(source, {0, 0, 10});
            game.Step();
            const auto triangles = SeenTriangles(thing);
            // BoundsOf cannot take an empty list, so an object that draws nothing gets size zero
            // and falls under the limit below.
            const engine::Vec3 size =
                triangles.empty() ? engine::Vec3{} : BoundsOf(triangles).Size();
            if (std::max({size.x, size.y, size.z}) >= 1.5f) {
                EXPECT_GE(TappedShareOfWhatIsSeen(thing, triangles), 0.85f) << path;
            }
            // The next template is placed at the same spot, so this one has to be gone before
            // lines are cast again.
            thing.DestroyNow();
        }
    }
}

}  // namespace
}  // namespace Thistlewake
