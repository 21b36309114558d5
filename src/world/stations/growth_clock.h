#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/component.h"

namespace Thistlewake {

class ItemProvider;

/// Counts the host's game hours once for every item provider of the scene, so that a forest of
/// bushes costs a frame nothing between two berries.
///
/// Providers that have grown equally far toward their next item share one tally. Adding a frame's
/// hours to it gives, to the last bit, what each of them would have counted in its own frames, so
/// each grows in the very frame in which it would have alone. Those whose item is due grow in the
/// clock's turn of the frame, which comes after the game's clock has moved on.
class GrowthClock final : public engine::Component {
public:
    /// The hours counted toward the next item by the providers that share it.
    struct Tally {
        float hours = 0;

    private:
        friend class GrowthClock;
        struct Member {
            float spawn_time;
            std::uint64_t ticket;
            engine::Ref<ItemProvider> provider;

            bool IsGrowing() const;  ///< It has not left since.
        };
        std::vector<Member> members;  ///< Soonest due last, once it has been counted in a frame.
        int growing = 0;              ///< The members that have not left it.
        bool counted = false;         ///< It has counted a frame, and takes no newcomer.
    };

    /// The current scene's, made at its first use.
    static GrowthClock& Get();

    /// Counts hours for `provider` from `hours` on, from the next frame in which the clock counts.
    void Join(ItemProvider& provider, float hours);
    /// Stops counting for `provider`; gives the hours counted toward its next item.
    static float Leave(ItemProvider& provider);

private:
    void OnFrame() override;

    std::vector<std::shared_ptr<Tally>> tallies;  ///< The newest last.
    std::uint64_t tickets = 0;
};

}  // namespace Thistlewake
