/*
 * Small components that switch scene objects on and off, or change their size, from buttons,
 * timers and named operations. Where one has a button to press, OnBegin subscribes the same method
 * that Describe offers as an operation, so both routes act alike. BigSmallPanel and ShowHidePanel
 * keep a flag of their own for the state, while ShopOpenUi asks the panel itself.
 */
#include "ui/gadgets/panel_switches.h"

#include "engine/scene/scene.h"
#include "engine/widgets/controls.h"

namespace Thistlewake {
namespace {

void Switch(engine::SceneObject* object, bool on) {
    // An unset object is skipped, so callers need no test of their own.
    if (object) object->SetActive(on);
}

}  // namespace

REGISTER_TYPE(DelayedShow);
REGISTER_TYPE(VisibilityToggle);
REGISTER_TYPE(BigSmallPanel);
REGISTER_TYPE(ShowHidePanel);
REGISTER_TYPE(ShowPanel);
REGISTER_TYPE(ShopOpenUi);
REGISTER_TYPE(MapPopupController);

void DelayedShow::Describe(engine::Fields& fields) {
    fields("buttonToShow", buttonToShow);
    fields("delayTime", delayTime);
}

void DelayedShow::OnBegin() {
    if (!buttonToShow) return engine::LogWarning("请在Inspector中指定要显示的按钮。");
    Switch(buttonToShow, false);
    // The reference is looked at again when the delay ends, as the call captures this component
    // and not the object.
    After(delayTime, [this] { Switch(buttonToShow, true); });
}

void VisibilityToggle::Describe(engine::Fields& fields) {
    fields("objectNameToToggle", objectNameToToggle);
    fields("displayDuration", displayDuration);
    fields.Operation("ToggleVisibility", this, &VisibilityToggle::ToggleVisibility);
    fields.Operation("HideObject", this, &VisibilityToggle::HideObject);
}

void VisibilityToggle::OnBegin() {
    // The name is resolved once, so changing objectNameToToggle later has no effect on what is
    // switched.
    objectToToggle = engine::Scene::Current().FindObject(objectNameToToggle);
}

void VisibilityToggle::ToggleVisibility() {
    if (!objectToToggle) return engine::LogWarning("Object to toggle not found!");
    // Despite the method's name this turns the object on and never off; the timer or a call to
    // HideObject does that.
    Switch(objectToToggle, true);
    After(displayDuration, [this] { HideObject(); });
}

void VisibilityToggle::HideObject() {
    Switch(objectToToggle, false);
}

void BigSmallPanel::Describe(engine::Fields& fields) {
    fields("panelToResize", panelToResize);
    fields("resizeButton", resizeButton);
    fields("enlargedScale", enlargedScale);
    fields.Operation("TogglePanelSize", this, &BigSmallPanel::TogglePanelSize);
}

void BigSmallPanel::OnBegin() {
    if (resizeButton) resizeButton->onClick.Subscribe(*this, &BigSmallPanel::TogglePanelSize);
    // Kept while the panel is still at its starting size, so that shrinking restores the scale set
    // in the scene.
    if (panelToResize) originalScale = panelToResize->LocalScale();
    isPanelEnlarged = false;
}

void BigSmallPanel::TogglePanelSize() {
    if (!panelToResize) return;
    isPanelEnlarged = !isPanelEnlarged;
    // enlargedScale replaces the scale and does not multiply it: with the default, a panel at 2
    // would go to 1.5.
    panelToResize->SetLocalScale(isPanelEnlarged ? enlargedScale : originalScale);
}

void ShowHidePanel::Describe(engine::Fields& fields) {
    fields("panelToToggle", panelToToggle);
    fields("toggleButton", toggleButton);
    fields.Operation("TogglePanel", this, &ShowHidePanel::TogglePanel);
}

void ShowHidePanel::OnBegin() {
    if (toggleButton) toggleButton->onClick.Subscribe(*this, &ShowHidePanel::TogglePanel);
    isPanelVisible = false;
    // The flag and the object are set together because TogglePanel flips the flag without looking
    // at the object.
    Switch(panelToToggle, false);
}

void ShowHidePanel::TogglePanel() {
    if (!panelToToggle) return;
    isPanelVisible = !isPanelVisible;
    Switch(panelToToggle, isPanelVisible);
}

void ShowPanel::Describe(engine::Fields& fields) {
    fields("panelToShow", panelToShow);
    fields("showButton", showButton);
    fields.Operation("ShowPanelMethod", this, &ShowPanel::ShowPanelMethod);
}

void ShowPanel::OnBegin() {
    if (showButton) showButton->onClick.Subscribe(*this, &ShowPanel::ShowPanelMethod);
    Switch(panelToShow, false);
}

void ShowPanel::ShowPanelMethod() {
    Switch(panelToShow, true);
}

void ShopOpenUi::Describe(engine::Fields& fields) {
    fields("panel", panel);
    fields.Operation("TaskOnClick", this, &ShopOpenUi::TaskOnClick);
}

void ShopOpenUi::OnBegin() {
    Require<engine::Button>().onClick.Subscribe(*this, &ShopOpenUi::TaskOnClick);
}

void ShopOpenUi::TaskOnClick() {
    // Reads the panel's own state, so a click still flips it after something else has opened or
    // closed it.
    if (panel) panel->SetActive(!panel->IsActiveSelf());
}

void MapPopupController::Describe(engine::Fields& fields) {
    fields("mapPanel", mapPanel);
    fields.Operation("ShowMap", this, &MapPopupController::ShowMap);
    fields.Operation("HideMap", this, &MapPopupController::HideMap);
}

void MapPopupController::ShowMap() {
    Switch(mapPanel, true);
}

void MapPopupController::HideMap() {
    Switch(mapPanel, false);
}

}  // namespace Thistlewake
