/*
 * Paints a top-down picture of the ground when the map opens and lays pins over it each frame.
 * `OnActivate` first fits a square around the land, then colours the pixels, then adds the dots.
 * That square, `area`, is the shared state: `ToMap` uses it to place both dots and pins, so it
 * must be set before either is drawn.
 */
#include "ui/map/world_map.h"

#include <algorithm>

#include "core/data/group_data.h"
#include "engine/assets/object_template.h"
#include "engine/graphics/terrain.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "player/player_character.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

using engine::Bitmap;
using engine::Color;
using engine::GroundMap;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr int kPixels = 512;
/// The sea around the land, as a share of the land's width.
constexpr float kBorder = 0.04f;
/// In the alpha of the ground's picture.
constexpr float kShoreline = 0.5f;
constexpr int kDotPixels = 2;

/// As open water where there is no ground.
Color GroundAt(const GroundMap& ground, Vec2 point) {
    if (!ground.Area().Contains(point)) return {0, 0, 0, 0};
    const Bitmap& picture = *ground.Picture();
    // One scale serves both axes, so the picture's cells must be square on the ground. A ground
    // 100 wide with a picture of 200 pixels gives 2 pixels per unit. A point on the far edge would
    // land on cell 200, hence the cap at 199.
    const Vec2 cell = (point - ground.Area().min) * (picture.width / ground.Area().Size().x);
    return picture
        .At(std::min(static_cast<int>(cell.x), picture.width - 1),
            std::min(static_cast<int>(cell.y), picture.height - 1))
        .ToColor();
}

/// Calls `visit(x, y, point)` for each pixel of a map of the area.
void ForEachPixel(Rect area, auto visit) {
    for (int y = 0; y < kPixels; ++y) {
        for (int x = 0; x < kPixels; ++x) {
            // Samples pixel centres and flips y, as row 0 is the top of the picture but the area's
            // y grows upwards: row 0 gives 511.5 / 512, row 511 gives 0.5 / 512.
            const Vec2 share = Vec2{x + 0.5f, kPixels - y - 0.5f} / kPixels;
            visit(x, y, area.min + Scale(area.Size(), share));
        }
    }
}

Rect SquareAroundLand(const GroundMap& ground) {
    std::optional<Rect> land;
    ForEachPixel(ground.Area(), [&](int, int, Vec2 point) {
        if (GroundAt(ground, point).a < kShoreline) return;
        const Rect old = land.value_or(Rect{point, point});
        land = Rect{{std::min(old.min.x, point.x), std::min(old.min.y, point.y)},
                    {std::max(old.max.x, point.x), std::max(old.max.y, point.y)}};
    });
    // Ground without any land is shown whole.
    const Rect shown = land.value_or(ground.Area());
    // Land of 100 by 60 gives a reach of 100 * 0.54 = 54, so a square of 108 with 4 to spare on
    // the longer axis. The minimum of 1 keeps the side above zero when a single sample is land,
    // since `ToMap` divides by it.
    const float reach = std::max({shown.Size().x, shown.Size().y, 1.f}) * (0.5f + kBorder);
    return {shown.Center() - Vec2{reach, reach}, shown.Center() + Vec2{reach, reach}};
}

}  // namespace

REGISTER_TYPE(MapMarker);
REGISTER_TYPE(WorldMap);

void MapMarker::Describe(engine::Fields& fields) {
    fields("icon", icon);
    fields("color", color);
}

void WorldMap::Stipple::Describe(engine::Fields& fields) {
    fields("group", group);
    fields("color", color);
}

void WorldMap::Describe(engine::Fields& fields) {
    fields("shallows", shallows);
    fields("deep_water", deep_water);
    fields("stipples", stipples);
    fields("pin", pin);
    fields("own_pin", own_pin);
}

void WorldMap::OnActivate() {
    auto& terrain = engine::Local<engine::Terrain>();
    terrain.Update();
    const GroundMap* ground = terrain.Map();
    // Without ground the previous picture and area stay as they are.
    if (!ground) return;

    area = SquareAroundLand(*ground);
    Bitmap picture(kPixels, kPixels);
    ForEachPixel(area, [&](int x, int y, Vec2 point) {
        const Color land = GroundAt(*ground, point);
        // Alpha 0 gives deep water and 0.25 an even mix with the shallows. From 0.5 on the land's
        // own colour is used, made opaque because its alpha told land from water.
        const Color water = Lerp(deep_water, shallows, land.a / kShoreline);
        picture.At(x, y) = engine::Rgba8::From(land.a < kShoreline ? water : land.WithAlpha(1));
    });
    DrawStipples(picture);
    chart.SetBitmap(std::move(picture));
    Require<engine::Image>().sprite = &chart;
}

void WorldMap::DrawStipples(Bitmap& picture) const {
    for (const auto& [group, color] : stipples) {
        const Bitmap dot(kDotPixels, kDotPixels, engine::Rgba8::From(color));
        for (const Selectable& thing : Selectable::GetAll()) {
            if (!thing.HasGroup(group) ||
                !area.Contains({thing.Position().x, thing.Position().z})) {
                continue;
            }
            const Vec2 share = ToMap(thing.Position());
            // Scaling by 510 instead of 512 keeps the whole dot inside: a share of 1 starts it at
            // pixel 510, and it fills 510 and 511.
            picture.Paste(dot, static_cast<int>(share.x * (kPixels - kDotPixels)),
                          static_cast<int>((1 - share.y) * (kPixels - kDotPixels)));
        }
    }
}

void WorldMap::OnLateFrame() {
    const PlayerCharacter* self = PlayerCharacter::GetSelf();
    own_pin->SetEnabled(self != nullptr);
    if (self) {
        PlacePin(*own_pin, self->Position());
        const float heading = self->Rotation().EulerAngles().y;
        own_pin->Object().SetLocalRotation(engine::Quat::Euler(0, 0, -heading));
    }

    // Pins are pooled: all are hidden, then as many as there are markers are shown again. When 5
    // markers become 3, two pins stay hidden for later use.
    for (engine::Image* image : pins) image->SetEnabled(false);
    std::size_t used = 0;
    for (const MapMarker& marker : engine::Live<MapMarker>()) {
        // The player's own avatar already has `own_pin`.
        if (self && &marker.Object() == &self->Object()) continue;
        if (used == pins.size()) {
            pins.emplace_back(engine::Instantiate(*pin, &Object()).Require<engine::Image>());
        }
        engine::Image& image = *pins[used++];
        image.SetEnabled(true);
        image.sprite = marker.icon;
        image.color = marker.color;
        PlacePin(image, marker.Position());
    }
}

void WorldMap::PlacePin(engine::Image& image, engine::Vec3 position) const {
    const Vec2 share = ToMap(position);
    // Clamping holds a marker outside the area at the map's edge, where a dot would be left out.
    // On a map 400 wide, a share of 0.75 lies 100 right of the middle.
    const Vec2 from_middle{engine::Clamp01(share.x) - 0.5f, engine::Clamp01(share.y) - 0.5f};
    image.Require<engine::Widget>().position = Scale(from_middle, Require<engine::Widget>().Size());
}

Vec2 WorldMap::ToMap(engine::Vec3 position) const {
    return (Vec2{position.x, position.z} - area.min) / area.Size().x;
}

}  // namespace Thistlewake
