#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Thistlewake {

class ItemData;

/// A gift that can be claimed once a day. The wait is the device's, whichever world is played.
class DayReward : public engine::Component {
public:
    std::vector<const ItemData*> ItemRewards;  ///< One of each.
    float CooldownTime = 86400;                ///< Seconds.
    // These may be none.
    engine::Ref<engine::Text> cooldownTimeText;
    engine::Ref<engine::Button> refreshButton;

    void Describe(engine::Fields& fields) override;

    void OnClaimRewardButtonClick();
    void OnRefreshButtonClick();
    bool IsCooldownComplete() const { return SecondsLeft() <= 0; }

private:
    void OnBegin() override;
    void OnFrame() override;

    double SecondsLeft() const { return CooldownTime - (engine::Date() - lastClaimTime); }
    void ShowTimeLeft() const;

    double lastClaimTime = 0;       ///< Seconds since 1970.
    bool isCooldownActive = false;  ///< Counting down from a claim that was made here.
};

}  // namespace Thistlewake
