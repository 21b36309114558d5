#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/graphics/ground_map.h"

namespace engine {

/// What is derived from a scene's ground and water for drawing: their map, and the small things
/// that grow on them. One for each runtime, which only whoever draws brings into being.
class Terrain {
public:
    /// The side of the squares in which ground cover is made and culled.
    static constexpr float kPlotSize = 4;

    struct Sprout {
        const Model* model = nullptr;
        Transform place;
    };
    struct Plot {
        std::vector<Sprout> sprouts;
        Bounds bounds;
    };

    /// Paints the map anew if the running terrain renderers are not those of the last call.
    void Update();
    /// None without any terrain.
    const GroundMap* Map() const { return map ? &*map : nullptr; }
    /// The cover of one square, the same whenever it is asked for. Valid until the next `Update`.
    const Plot& PlotAt(int column, int row);

private:
    /// What a patch looked like when it was painted.
    struct Stamp {
        std::shared_ptr<const Mesh> mesh;
        Vec3 position, scale;
        Quat rotation;
        const Material* material;
        Color color;

        bool operator==(const Stamp&) const = default;
    };

    Plot Sow(int column, int row) const;

    std::vector<Stamp> stamps;
    std::optional<GroundMap> map;
    std::map<std::pair<int, int>, Plot> plots;
};

}  // namespace engine
