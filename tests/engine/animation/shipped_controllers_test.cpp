/*
 * Checks the shipped models and animation controllers against each other and against the sounds
 * they name. The helpers take the parts that a controller moves and look them up among the pieces
 * of a model. The last test drives the character's controller through its triggers and stances and
 * waits for the states to follow. No asset is written here, so what gets loaded is the shipped
 * content itself.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/graphics/model.h"
#include "engine/scene/scene.h"
#include "support/device.h"

namespace engine {
namespace {

class ShippedControllersTest : public testing::Test {
protected:
    // Demands exactly one piece for each name, so a duplicate fails as well as a missing one.
    static void ExpectParts(const std::string& model_path, const std::vector<std::string>& names) {
        const auto pieces = Load<Model>(model_path).Pieces();
        for (const std::string& name : names) {
            EXPECT_EQ(std::ranges::count(pieces, name, &ModelPiece::name), 1)
                << model_path << ": " << name;
        }
    }
    static void ExpectAnimatedParts(const std::string& model_path, const std::string& controller) {
        for (const auto& part : Load<AnimatorController>("animations/" + controller).Parts()) {
            ExpectParts(model_path, {part.name});
        }
    }

    test::Devices devices;
    test::Device& device = devices.Add();
};

// An animator skips a part that it cannot find, so nothing else would notice a misspelt name.
TEST_F(ShippedControllersTest, ModelsHaveThePartsThatMoveAndThatCarryEquipment) {
    const std::vector<std::string> characters = ListAssets("models/characters");
    // Without this an empty folder would pass, as the loop would check nothing.
    ASSERT_FALSE(characters.empty());
    for (const std::string& character : characters) {
        ExpectAnimatedParts(character, "character");
        // Listed by hand, because the controller need not move these parts and the check above
        // could miss one.
        ExpectParts(character, {"HandL", "HandR", "Crown", "Torso", "Back", "FootL", "FootR"});
    }

    // Models outside the characters folder are covered by being listed here. Several share a
    // controller, so beast must fit six animals.
    const std::pair<std::string, std::string> others[] = {
        {"creatures/deer", "beast"},
        {"creatures/boar", "beast"},
        {"creatures/wolf", "beast"},
        {"creatures/cow", "beast"},
        {"creatures/dog", "beast"},
        {"creatures/horse", "beast"},
        {"creatures/rabbit", "rabbit"},
        {"creatures/hen", "fowl"},
        {"creatures/chick", "fowl"},
        {"creatures/bird", "fowl"},
        {"creatures/bird_flying", "bird_flying"},
        {"constructions/door", "door"},
        {"constructions/furnace", "furnace"},
        {"constructions/campfire", "campfire"},
        {"constructions/sprinkler", "sprinkler"},
        {"village/carriage", "carriage"},
        {"village/windmill", "windmill"},
        {"village/shrine", "shrine"},
        {"nature/fishing_spot", "fishing_spot"},
    };
    for (const auto& [model, controller] : others)
        ExpectAnimatedParts("models/" + model, controller);
}

TEST_F(ShippedControllersTest, EverySoundThatAnEventNamesExists) {
    // Goes through the whole folder, so a new controller is covered without a change here.
    for (const std::string& path : ListAssets("animations")) {
        for (const auto& node : Load<AnimatorController>(path).Nodes()) {
            for (const AnimationEvent& event : node.state->events) {
                if (event.operation != "PlaySound") continue;
                EXPECT_NE(TryLoad<AudioClip>(event.argument), nullptr) << path;
            }
        }
    }
}

TEST_F(ShippedControllersTest, TheCharacterActsOnEveryParameterAndComesBackToRest) {
    Animator& animator = NewObject("Avatar").Add<Animator>(
        [](Animator& a) { a.controller = &Load<AnimatorController>("animations/character"); });
    const auto reaches = [&](std::string_view state) {
        return devices.RunUntil([&] { return animator.StateName() == state; }, 2);
    };

    for (const char* act :
         {"Attack", "Thrust", "Shoot", "Take", "Use", "Build", "Dig", "Hoe", "Water", "Damaged"}) {
        animator.SetTrigger(act);
        // The order matters: Idle is awaited once the act has been seen, or the Idle from before
        // it would count.
        EXPECT_TRUE(reaches(act) && reaches("Idle")) << act;
    }
    // Stays on from here, so each stance must win over walking, and the state to come back to is
    // Walk, not Idle.
    animator.SetBool("Move", true);
    for (const char* stance : {"Craft", "Sleep", "Fish", "Ride", "Swim", "Climb"}) {
        animator.SetBool(stance, true);
        devices.Run(1);
        EXPECT_EQ(animator.StateName(), stance);
        animator.SetBool(stance, false);
        EXPECT_TRUE(reaches("Walk")) << stance;
    }

    // Set together with Death, which must win and last: 3 seconds later, with Move still on,
    // nothing has led out of it.
    animator.SetTrigger("Damaged");
    animator.SetTrigger("Death");
    devices.Run(3);
    EXPECT_EQ(animator.StateName(), "Death");
}

}  // namespace
}  // namespace engine
