#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine

namespace Thistlewake {

/// A line to type in, whose words appear in a speech bubble. Other players do not see them.
class ChatSystem : public engine::Component {
public:
    engine::Ref<engine::InputField> messageInput;
    engine::Ref<engine::Button> sendButton;
    const engine::ObjectTemplate* chatBubbleTemplate = nullptr;  ///< Holds a `Text`.
    engine::Ref<engine::SceneObject> chatMessageContainer;
    /// For a line that folds away: one can type as soon as it is switched on.
    bool takes_keyboard = false;

    void Describe(engine::Fields& fields) override;

    void OnSendButtonClicked();
    /// Only logs the request.
    void GiveItem(int itemId) const;

private:
    void OnCreate() override;
    void OnActivate() override;
    void OnBegin() override;

    void PostBubble(const std::string& message) const;

    std::map<std::string, std::function<void()>> cheatCodes;
};

/// Has the chat's bubbles appear at this character, unless it is another player's avatar.
class ChatCharacter : public engine::Component {
public:
    engine::Ref<engine::SceneObject> chatMessageContainer;

    void Describe(engine::Fields& fields) override;

private:
    void OnBegin() override;
};

}  // namespace Thistlewake
