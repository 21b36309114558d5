#include "ui/toolkit/black_panel.h"

#include "engine/widgets/graphic.h"

namespace Thistlewake {

REGISTER_TYPE(BlackPanel);

void BlackPanel::Describe(engine::Fields& fields) {
    UIPanel::Describe(fields);
    fields("text", text);
}

void BlackPanel::OnCreate() {
    UIPanel::OnCreate();
    engine::Instance<BlackPanel>() = this;
    if (text) text->text.clear();
    // A new scene is drawn once before anything in it has begun: the curtain is down by then, so
    // that no half-made interface shows through. Whoever opens the scene lifts it.
    canvas_group->blocks_pointer = true;
    UIPanel::Show(true);
}

void BlackPanel::Show(bool instant) {
    engine::LogInfo("Show BlackPanel instant = {}", instant ? "True" : "False");
    canvas_group->blocks_pointer = true;
    UIPanel::Show(instant);
}

void BlackPanel::Hide(bool instant) {
    engine::LogInfo("Hide BlackPanel instant = {}", instant ? "True" : "False");
    canvas_group->blocks_pointer = false;
    UIPanel::Hide(instant);
    if (text) text->text.clear();
}

void BlackPanel::ShowText(const std::string& line, bool instant) {
    if (text) text->text = line;
    Show(instant);
}

}  // namespace Thistlewake
