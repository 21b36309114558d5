#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.h"

// What the villagers say and ask. None of it is saved: a quest is done until the scene ends.
namespace Thistlewake {

class ItemData;

struct Quest {
    std::string Title;
    std::string Description;
    bool IsCompleted = false;

    void Complete() { IsCompleted = true; }
    void Describe(engine::Fields& fields);
};

struct DialogueOption {
    std::string Text;
    // One unit for each entry.
    std::vector<const ItemData*> ItemCosts;
    std::vector<const ItemData*> ItemRewards;
    std::optional<Quest> RelatedQuest;
    /// Called when this option completes its quest.
    std::function<void()> OnSelect;

    /// Has this device's player pay all of the cost for the rewards and the quest, or do nothing.
    void TriggerQuestAction();
    void Describe(engine::Fields& fields);
};

struct Dialogue {
    std::string NPCName;
    std::string ConversationText;
    std::vector<DialogueOption> Options;

    void Describe(engine::Fields& fields);
};

/// Starts its dialogue for a player who walks into the trigger volume beside it.
class NPCInteractionTrigger : public engine::Component {
public:
    std::shared_ptr<Dialogue> dialogue;
    float interactionRange = 10;  ///< A note for designers: the collider decides.

    void Describe(engine::Fields& fields) override;

private:
    void OnCreate() override;
    void OnOverlapEnter(engine::Collider& other) override;
};

/// An example of an option that is made in code.
class SomeClass {
public:
    static DialogueOption CreateDialogueOptionWithListener();

private:
    static void OnAcceptQuest();
};

}  // namespace Thistlewake
