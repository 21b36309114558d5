/*
 * Opens a conversation when this device's player enters a trigger, and carries out the option that
 * is chosen. An option first settles its trade with the inventory, then completes its quest, then
 * calls its listener; a step that fails or does not apply ends the sequence.
 */
#include "world/village/dialogue.h"

#include "core/data/item_data.h"
#include "engine/physics/collider.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "ui/stations/dialogue_manager.h"

namespace Thistlewake {

REGISTER_TYPE(NPCInteractionTrigger);

void Quest::Describe(engine::Fields& fields) {
    fields("Title", Title);
    fields("Description", Description);
}

void DialogueOption::Describe(engine::Fields& fields) {
    fields("Text", Text);
    fields("ItemCosts", ItemCosts);
    fields("ItemRewards", ItemRewards);
    fields("RelatedQuest", RelatedQuest);
}

void DialogueOption::TriggerQuestAction() {
    const PlayerCharacter* player = PlayerCharacter::GetSelf();
    // An option without costs and rewards leaves the inventory alone and goes straight to its
    // quest.
    if (player && !(ItemCosts.empty() && ItemRewards.empty())) {
        // Costs and rewards go into one change, so they are accepted or refused together. An item
        // listed twice in ItemCosts costs two units.
        InventoryChange bargain;
        for (const ItemData* cost : ItemCosts) {
            if (cost) bargain.Spend(*cost);
        }
        for (const ItemData* reward : ItemRewards) {
            if (reward) bargain.Gain(*reward);
        }
        // A refused trade leaves the quest open and OnSelect uncalled.
        if (!player->Inventory().Commit(bargain)) return;
    }
    if (!RelatedQuest || RelatedQuest->IsCompleted) return;
    RelatedQuest->Complete();
    if (OnSelect) OnSelect();
}

void Dialogue::Describe(engine::Fields& fields) {
    fields("NPCName", NPCName);
    fields("ConversationText", ConversationText);
    fields("Options", Options);
}

void NPCInteractionTrigger::Describe(engine::Fields& fields) {
    fields("dialogue", dialogue);
    fields("interactionRange", interactionRange);
}

// Its own copy, or a completed quest would stay so in the template.
void NPCInteractionTrigger::OnCreate() {
    if (dialogue) dialogue = std::make_shared<Dialogue>(*dialogue);
}

void NPCInteractionTrigger::OnOverlapEnter(engine::Collider& other) {
    const PlayerCharacter* player = other.Find<PlayerCharacter>();
    // Other things and other players' characters also enter the volume, and must not open a
    // dialogue here.
    if (!dialogue || !player || !player->IsSelf()) return;
    if (DialogueManager* manager = DialogueManager::Instance()) manager->StartDialogue(dialogue);
}

DialogueOption SomeClass::CreateDialogueOptionWithListener() {
    DialogueOption option;
    option.Text = "Accept Quest";
    // A static method needs no object, so the option may outlive its maker.
    option.OnSelect = OnAcceptQuest;
    return option;
}

void SomeClass::OnAcceptQuest() {
    engine::LogInfo("Quest Accepted!");
}

}  // namespace Thistlewake
