/*
 * Shows one dialogue at a time and builds its buttons anew for each. StartDialogue clears the old
 * buttons, fills in the texts and adds a button for each option and one to leave. A click on an
 * option runs its quest action and then closes the dialogue. The buttons refer to options inside
 * currentDialogue, so that pointer has to outlast them.
 */
#include "ui/stations/dialogue_manager.h"

#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "engine/widgets/controls.h"
#include "engine/widgets/graphic.h"
#include "world/village/dialogue.h"

namespace Thistlewake {

REGISTER_TYPE(DialogueManager);

void DialogueManager::Describe(engine::Fields& fields) {
    fields("dialoguePanel", dialoguePanel);
    fields("npcNameText", npcNameText);
    fields("conversationText", conversationText);
    fields("buttonTemplate", buttonTemplate);
    fields("closeButtonTemplate", closeButtonTemplate);
    fields("buttonContainer", buttonContainer);
}

void DialogueManager::OnCreate() {
    engine::Instance<DialogueManager>() = this;
    dialoguePanel->SetActive(false);
}

void DialogueManager::StartDialogue(std::shared_ptr<Dialogue> dialogue) {
    // Must come before the new dialogue is stored, since the old buttons still refer to the
    // options of the old one.
    CloseDialogue();
    currentDialogue = std::move(dialogue);
    npcNameText->text = currentDialogue->NPCName;
    conversationText->text = currentDialogue->ConversationText;
    engine::LogInfo("Starting dialogue with NPC: {}", currentDialogue->NPCName);

    for (DialogueOption& option : currentDialogue->Options) {
        // Captures the option by reference, so Options must not grow or shrink while these buttons
        // can be clicked.
        engine::SceneObject& button =
            AddButton(*buttonTemplate, [this, &option] { OnSelectOption(option); });
        if (auto* label = button.FindInChildren<engine::Text>(engine::Search::All)) {
            label->text = option.Text;
        }
    }
    // Goes into the same container as the answers, so CloseDialogue removes it along with them.
    closeButtonInstance = AddButton(*closeButtonTemplate, [this] { CloseDialogue(); });
    dialoguePanel->SetActive(true);
}

engine::SceneObject& DialogueManager::AddButton(const engine::ObjectTemplate& look,
                                                std::function<void()> click) {
    engine::SceneObject& button = engine::Instantiate(look, buttonContainer);
    button.Require<engine::Button>().onClick.Subscribe(*this, std::move(click));
    return button;
}

void DialogueManager::OnSelectOption(DialogueOption& option) {
    option.TriggerQuestAction();
    CloseDialogue();
}

void DialogueManager::CloseDialogue() {
    // Clears everything below the container, so nothing permanent may be placed there.
    for (engine::SceneObject* button : buttonContainer->Children()) {
        // Off at once: it would last out the frame, and its option may not.
        button->SetActive(false);
        button->Destroy();
    }
    dialoguePanel->SetActive(false);
}

}  // namespace Thistlewake
