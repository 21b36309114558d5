#include "world/stations/growth_clock.h"

#include <algorithm>

#include "engine/multiplayer/network_manager.h"
#include "engine/scene/scene.h"
#include "world/objects/game_timer.h"
#include "world/stations/item_provider.h"

namespace Thistlewake {
namespace {

constexpr std::size_t kSpareMembers = 16;

}  // namespace

bool GrowthClock::Tally::Member::IsGrowing() const {
    return provider && provider->growth_ticket == ticket;
}

GrowthClock& GrowthClock::Get() {
    engine::Ref<GrowthClock>& instance = engine::Instance<GrowthClock>();
    if (!instance) instance = engine::NewObject("GrowthClock").Add<GrowthClock>();
    return *instance;
}

void GrowthClock::Join(ItemProvider& provider, float hours) {
    Leave(provider);
    // Those that start equal this frame stay equal: they share a tally.
    std::shared_ptr<Tally> tally;
    for (auto it = tallies.rbegin(); it != tallies.rend() && !(*it)->counted; ++it) {
        if ((*it)->hours == hours) tally = *it;
    }
    if (!tally) {
        tally = tallies.emplace_back(std::make_shared<Tally>());
        tally->hours = hours;
    }
    provider.growth_ticket = ++tickets;
    std::vector<Tally::Member>& members = tally->members;
    members.push_back({provider.item_spawn_time, provider.growth_ticket, provider});
    ++tally->growing;
    provider.tally = tally;
    // Those that left stay listed until their time comes, unless they come and go too often:
    // as culling does on a guest, whose clock counts nothing.
    if (members.size() > 2 * static_cast<std::size_t>(tally->growing) + kSpareMembers) {
        std::erase_if(members, [](const Tally::Member& member) { return !member.IsGrowing(); });
    }
}

float GrowthClock::Leave(ItemProvider& provider) {
    const std::shared_ptr<Tally> tally = std::exchange(provider.tally, nullptr);
    if (!tally) return 0;
    --tally->growing;
    provider.growth_ticket = 0;
    return tally->hours;
}

void GrowthClock::OnFrame() {
    // Only the host grows anything; the guests hear of it.
    if (!engine::NetworkManager::Get().IsServer()) return;
    const float hours = FrameGameHours();

    std::vector<engine::Ref<ItemProvider>> due;
    for (const std::shared_ptr<Tally>& tally : tallies) {
        std::vector<Tally::Member>& members = tally->members;
        if (!std::exchange(tally->counted, true)) {
            std::ranges::sort(members, std::ranges::greater{}, &Tally::Member::spawn_time);
        }
        tally->hours += hours;
        // A provider grows once its hours are past its time, exactly as it always did.
        while (!members.empty() && !(tally->hours <= members.back().spawn_time)) {
            const Tally::Member member = std::move(members.back());
            members.pop_back();
            if (!member.IsGrowing()) continue;
            Leave(*member.provider);
            due.push_back(member.provider);
        }
    }
    std::erase_if(tallies, [](const std::shared_ptr<Tally>& tally) { return tally->growing == 0; });

    // Growing may switch things on and off: it waits until the tallies are left alone.
    for (const engine::Ref<ItemProvider>& provider : due) {
        if (provider) provider->GrowOne();
    }
}

}  // namespace Thistlewake
