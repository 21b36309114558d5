/*
 * Builds its own overlay canvas and label when it begins, then rewrites the label each frame from
 * a smoothed frame time.
 */
#include "ui/hud/frame_rate.h"

#include "engine/graphics/screen.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"

namespace Thistlewake {
namespace {

constexpr int kLinesPerScreen = 50;
constexpr int kAboveEverything = 1000;
constexpr float kSmoothing = 0.2f;
constexpr engine::Color kInk{0, 0, 0.4f, 1};

}  // namespace

REGISTER_TYPE(FrameRate);

void FrameRate::OnBegin() {
    engine::SceneObject& overlay = engine::NewObject("FrameRate", &Object());
    auto& canvas = overlay.Add<engine::Canvas>();
    canvas.order = kAboveEverything;

    const int pixels = static_cast<int>(engine::ScreenSize().y) / kLinesPerScreen;
    label = engine::NewObject("Label", &overlay).Add<engine::Text>();
    // Dividing by the canvas scale keeps the text at a fiftieth of the screen's height: 1080
    // pixels give 21, which at a scale of 1.5 is a size of 14.
    label->size = pixels / canvas.ScaleFactor();
    label->align = engine::Anchor::TopLeft;
    label->color = kInk;
}

void FrameRate::OnFrame() {
    // Closes a fifth of the gap each frame. The average starts at 0, so a first frame of 10 ms
    // reads as 2 ms.
    average_delta = engine::Lerp(average_delta, engine::RealFrameTime(), kSmoothing);
    label->text = engine::Format("{:.1f} ms ({:.0f} fps)", average_delta * 1000, 1 / average_delta);
}

}  // namespace Thistlewake
