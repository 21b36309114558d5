/*
 * Takes a typed line, checks it, then either runs the command it names or shows it in a
 * short-lived bubble. ChatCharacter decides where bubbles appear by replacing the ChatSystem's
 * container when it begins, which needs the ChatSystem to have registered itself in OnCreate by
 * then.
 */
#include "ui/gadgets/chat.h"

#include <algorithm>
#include <utility>

#include "engine/assets/object_template.h"
#include "engine/base/unicode.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/input_field.h"
#include "player/player_character.h"

namespace Thistlewake {
namespace {

constexpr float kBubbleSeconds = 3;

}  // namespace

REGISTER_TYPE(ChatSystem);
REGISTER_TYPE(ChatCharacter);

void ChatSystem::Describe(engine::Fields& fields) {
    fields("messageInput", messageInput);
    fields("sendButton", sendButton);
    fields("chatBubbleTemplate", chatBubbleTemplate);
    fields("chatMessageContainer", chatMessageContainer);
    fields("takes_keyboard", takes_keyboard);
    fields.Operation("OnSendButtonClicked", this, &ChatSystem::OnSendButtonClicked);
}

void ChatSystem::OnCreate() {
    engine::Instance<ChatSystem>() = this;
}

// A frame later, when the field below is running too.
void ChatSystem::OnActivate() {
    if (takes_keyboard) After(0, [this] { messageInput->Focus(); });
}

void ChatSystem::OnBegin() {
    for (const int id : {1, 2}) {
        // The whole line must match, so "give 1" is a command, while "give 3" becomes a bubble.
        // Capturing id by value gives each entry its own number.
        cheatCodes[engine::Format("give {}", id)] = [this, id] { GiveItem(id); };
    }
    if (sendButton) sendButton->onClick.Subscribe(*this, &ChatSystem::OnSendButtonClicked);
}

// A line that breaks the rule for texts that others read stays in the field, and the bubble
// says why instead.
void ChatSystem::OnSendButtonClicked() {
    // A negative limit would turn into a huge one as size_t, so it is raised to 0 first.
    const auto longest = static_cast<std::size_t>(std::max(messageInput->max_length, 0));
    if (std::string why = engine::WhyNotShownText(messageInput->text, "A chat line", longest);
        !why.empty()) {
        return PostBubble(why);
    }
    const std::string message = std::exchange(messageInput->text, "");
    const auto code = cheatCodes.find(message);
    code != cheatCodes.end() ? code->second() : PostBubble(message);
}

void ChatSystem::PostBubble(const std::string& message) const {
    if (!chatBubbleTemplate) return;
    engine::SceneObject& bubble = engine::Instantiate(*chatBubbleTemplate, chatMessageContainer);
    if (auto* words = bubble.FindInChildren<engine::Text>()) words->text = message;
    // Each bubble has its own time, so lines sent in quick succession are on screen together for a
    // while.
    bubble.DestroyAfter(kBubbleSeconds);
}

void ChatSystem::GiveItem(int itemId) const {
    engine::LogInfo("给玩家物品: {}", itemId);
}

void ChatCharacter::Describe(engine::Fields& fields) {
    fields("chatMessageContainer", chatMessageContainer);
}

void ChatCharacter::OnBegin() {
    const auto* avatar = Object().FindInParents<PlayerCharacter>();
    ChatSystem* chat = engine::Instance<ChatSystem>();
    // Having no PlayerCharacter above this object counts as being one's own. Where several
    // qualify, the last to begin gets the bubbles.
    if (chat && (!avatar || avatar->IsSelf())) chat->chatMessageContainer = chatMessageContainer;
}

}  // namespace Thistlewake
