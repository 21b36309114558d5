#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/ads/ad_client.h"

namespace Thistlewake {

class ItemData;

/// Pays the player for each video watched to its end, and always keeps the next one loaded.
/// Its object must stay on while a video plays.
class RewardedVideoAdComponent : public engine::Component {
public:
    std::string slotId;  ///< The placement.
    int rewardCoin = 0;
    std::vector<const ItemData*> rewardItemDatas;  ///< One of each.
    /// For trying a reward out: the key 1 grants it without a video. That key also selects the
    /// first pocket, so leave this off in a scene that ships.
    bool reward_on_key = false;

    void Describe(engine::Fields& fields) override;

    void LoadRewardAd();
    void ShowRewardAd();
    /// Grants the reward at the end of the frame.
    void SendRewardItem();
    static void InitAdSdkCallback(bool success, const std::string& message);

private:
    friend class RewardVideoAdListener;

    void OnCreate() override;
    void OnBegin() override { LoadRewardAd(); }
    void OnFrame() override;

    engine::Routine Reward();

    std::optional<services::AdLoader> loader;
    std::shared_ptr<services::RewardedVideo> rewardAd;
};

}  // namespace Thistlewake
