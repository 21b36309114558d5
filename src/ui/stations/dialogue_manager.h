#pragma once

#include <memory>

#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace Thistlewake {

struct Dialogue;
struct DialogueOption;

/// Shows what a villager says, with a button for each answer and one to leave.
class DialogueManager : public engine::Component {
public:
    engine::Ref<engine::SceneObject> dialoguePanel;
    engine::Ref<engine::Text> npcNameText, conversationText;
    const engine::ObjectTemplate* buttonTemplate = nullptr;
    const engine::ObjectTemplate* closeButtonTemplate = nullptr;
    engine::Ref<engine::SceneObject> buttonContainer;

    void Describe(engine::Fields& fields) override;

    static DialogueManager* Instance() { return engine::Instance<DialogueManager>(); }

    /// Takes the place of a dialogue that is still open.
    void StartDialogue(std::shared_ptr<Dialogue> dialogue);
    void OnSelectOption(DialogueOption& option);
    void CloseDialogue();

private:
    void OnCreate() override;

    engine::SceneObject& AddButton(const engine::ObjectTemplate& look, std::function<void()> click);

    std::shared_ptr<Dialogue> currentDialogue;
    engine::Ref<engine::SceneObject> closeButtonInstance;
};

}  // namespace Thistlewake
