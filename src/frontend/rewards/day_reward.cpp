/*
 * Hands out a set of items and makes the player wait before the next claim. The time of the last
 * claim decides everything: it is read from the preferences at the start, replaced by each claim,
 * and compared with the clock whenever the wait is needed. The label follows the clock each frame
 * only while a claim made by this component counts down. Otherwise it changes at the start, on a
 * refresh or on a claim that comes too early.
 */
#include "frontend/rewards/day_reward.h"

#include <ctime>
#include <optional>

#include "core/data/item_data.h"
#include "engine/os/preferences.h"
#include "engine/widgets/controls.h"
#include "engine/widgets/graphic.h"
#include "frontend/rewards/grant_reward.h"

namespace Thistlewake {
namespace {

constexpr char kClaimKey[] = "LastClaimTime";
constexpr char kTimeFormat[] = "%Y-%m-%d %H:%M:%S";

constexpr int kMinute = 60;
constexpr int kHour = 60 * kMinute;
constexpr int kDay = 24 * kHour;

// Fractions of a second are lost here, so a claim read back later can lie up to a second before
// the real one.
std::string WriteLocalTime(double date) {
    const auto seconds = static_cast<std::time_t>(date);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    return {text, std::strftime(text, sizeof text, kTimeFormat, &local)};
}

std::optional<double> ReadLocalTime(const std::string& text) {
    std::tm local{};
    // Leaves it to mktime to work out daylight saving, which the text does not record.
    local.tm_isdst = -1;
    const char* end = strptime(text.c_str(), kTimeFormat, &local);
    // The whole text must match the format; leftover characters make it unreadable too.
    if (!end || *end) return std::nullopt;
    return static_cast<double>(std::mktime(&local));
}

std::string DescribeWait(double wait) {
    if (wait <= 0) return "点击领取";
    const auto total = static_cast<std::int64_t>(wait);
    // For example, 90000 seconds give 1 day, and the 3600 left over give 1 hour. Only the two
    // largest units are shown.
    const auto days = total / kDay, hours = total % kDay / kHour;
    const auto minutes = total % kHour / kMinute, seconds = total % kMinute;
    if (days > 0) return engine::Format("{}天 {}小时", days, hours);
    if (hours > 0) return engine::Format("{}小时 {}分钟", hours, minutes);
    if (minutes > 0) return engine::Format("{}分钟 {}秒", minutes, seconds);
    return engine::Format("{}秒", seconds);
}

}  // namespace

REGISTER_TYPE(DayReward);

void DayReward::Describe(engine::Fields& fields) {
    fields("ItemRewards", ItemRewards);
    fields("CooldownTime", CooldownTime);
    fields("cooldownTimeText", cooldownTimeText);
    fields("refreshButton", refreshButton);
    fields.Operation("OnClaimRewardButtonClick", this, &DayReward::OnClaimRewardButtonClick);
    fields.Operation("OnRefreshButtonClick", this, &DayReward::OnRefreshButtonClick);
}

void DayReward::OnBegin() {
    const std::string stored = engine::Preferences::Get().GetString(kClaimKey);
    // Without a readable claim, one is assumed at least a full day back, so the default wait of
    // 86400 seconds is already over.
    lastClaimTime = ReadLocalTime(stored).value_or(std::floor(engine::Date()) - kDay);
    ShowTimeLeft();
    if (refreshButton) refreshButton->onClick.Subscribe(*this, &DayReward::OnRefreshButtonClick);
}

void DayReward::OnFrame() {
    if (!isCooldownActive) return;
    if (IsCooldownComplete()) {
        isCooldownActive = false;
        engine::LogInfo("冷却已完成，您可以再次领取奖励！");
    }
    // Runs on the finishing frame too, so the label turns to its claimable text before the updates
    // stop.
    ShowTimeLeft();
}

void DayReward::OnClaimRewardButtonClick() {
    if (!IsCooldownComplete()) {
        ShowTimeLeft();
        return engine::LogInfo("冷却未完成，剩余时间: {}秒。", std::ceil(SecondsLeft()));
    }
    GrantReward(ItemRewards);
    lastClaimTime = engine::Date();
    engine::Preferences::Get().SetString(kClaimKey, WriteLocalTime(lastClaimTime));
    engine::Preferences::Get().Flush();
    isCooldownActive = true;
    engine::LogInfo("奖励已领取！冷却时间已开始。");
}

void DayReward::OnRefreshButtonClick() {
    ShowTimeLeft();
    engine::LogInfo("冷却时间已刷新！");
}

void DayReward::ShowTimeLeft() const {
    if (cooldownTimeText) cooldownTimeText->text = DescribeWait(SecondsLeft());
}

}  // namespace Thistlewake
