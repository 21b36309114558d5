#pragma once

#include <vector>

#include "engine/graphics/sprite.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
}

namespace Thistlewake {

class GroupData;

/// Puts its object on the map.
class MapMarker : public engine::Component {
public:
    const engine::Sprite* icon = nullptr;
    engine::Color color;

    void Describe(engine::Fields& fields) override;

private:
    void OnCreate() override { engine::Live<MapMarker>().Add(*this); }
};

/// Shows the scene from above in the square `Image` beside it, with +z at the top. The land is
/// drawn whenever the map is opened; the pins follow their objects.
class WorldMap : public engine::Component {
public:
    /// Everything of a group is drawn as a dot.
    struct Stipple {
        const GroupData* group = nullptr;
        engine::Color color;

        void Describe(engine::Fields& fields);
    };

    engine::Color shallows, deep_water;
    std::vector<Stipple> stipples;
    const engine::ObjectTemplate* pin = nullptr;  ///< An `Image`, copied for each marker.
    engine::Ref<engine::Image> own_pin;           ///< Points up; turned as the avatar faces.

    void Describe(engine::Fields& fields) override;

private:
    void OnActivate() override;
    void OnLateFrame() override;

    void DrawStipples(engine::Bitmap& picture) const;
    void PlacePin(engine::Image& image, engine::Vec3 position) const;
    /// From 0 to 1 across the map, from its bottom left.
    engine::Vec2 ToMap(engine::Vec3 position) const;

    engine::Sprite chart;
    engine::Rect area = {{}, {1, 1}};  ///< The x and z that it shows.
    std::vector<engine::Ref<engine::Image>> pins;
};

}  // namespace Thistlewake
