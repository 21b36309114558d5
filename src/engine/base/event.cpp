/*
 * Keeps an event's subscriptions. Ending one only sets its id to 0; the entry stays listed until
 * `Add` sweeps or `Clear` drops the list. Entries are shared between copies of the list, so a walk
 * over an older copy sees the ending at once.
 */
#include "engine/base/event.h"

#include <algorithm>

namespace engine {

SubscriptionId Subscribers::Add(Handle owner, std::shared_ptr<Entry> entry) {
    if (!entries) {
        entries = std::make_shared<List>();
    } else if (entries.use_count() > 1) {
        // Someone else holds the list, such as a walk in progress, and growing it would break
        // their iteration.
        entries = std::make_shared<List>(*entries);
    }
    // Ended subscriptions leave when the list is about to grow, which keeps adding cheap.
    if (entries->size() == entries->capacity()) {
        std::erase_if(*entries, [](const auto& old) { return !old->IsLive(); });
    }
    *entry = {owner, ++last_id};
    entries->push_back(std::move(entry));
    return last_id;
}

void Subscribers::Unsubscribe(SubscriptionId id) {
    if (!entries) return;
    for (const auto& entry : *entries) {
        if (entry->id == id) entry->id = 0;
    }
}

void Subscribers::Unsubscribe(const Tracked& owner) {
    if (!entries) return;
    for (const auto& entry : *entries) {
        if (entry->owner == owner.GetHandle()) entry->id = 0;
    }
}

void Subscribers::Clear() {
    if (!entries) return;
    // Marked before the list is let go, or a walk that holds it would go on calling them.
    for (const auto& entry : *entries) entry->id = 0;
    entries.reset();
}

bool Subscribers::HasSubscribers() const {
    return entries && std::ranges::any_of(*entries, [](const auto& e) { return e->IsLive(); });
}

}  // namespace engine
