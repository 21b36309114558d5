/*
 * Small components that join controls to an action: paging a scroll view, opening a web address,
 * and splitting a toggle's change into two calls.
 */
#include "ui/gadgets/control_helpers.h"

#include "engine/os/browser.h"
#include "engine/widgets/controls.h"
#include "engine/widgets/scroll_view.h"

namespace Thistlewake {
namespace {

constexpr float kSnapRate = 10;

}  // namespace

REGISTER_TYPE(ScrollViewPager);
REGISTER_TYPE(QQ);
REGISTER_TYPE(ToggleEvent);

void ScrollViewPager::Describe(engine::Fields& fields) {
    fields("scrollRect", scrollRect);
    fields("content", content);
    fields("pageCount", pageCount);
    fields.Operation("OnBeginDrag", this, &ScrollViewPager::OnBeginDrag);
    fields.Operation("OnEndDrag", this, &ScrollViewPager::OnEndDrag);
}

void ScrollViewPager::OnBegin() {
    // Measured once, at the start; without a view the width stays 0 and OnFrame does nothing,
    // which also avoids dividing by it.
    if (scrollRect) pageWidth = scrollRect->Require<engine::Widget>().Size().x;
}

void ScrollViewPager::OnFrame() {
    if (isDragging || !content || pageWidth <= 0) return;
    float& offset = content->position.x;
    // With pages 400 wide, an offset of -620 gives -1.55, so page -2 and a target of -800. A frame
    // of 0.02 s covers a fifth of the gap, to -656.
    const int page = engine::RoundToInt(offset / pageWidth);
    offset = engine::Lerp(offset, page * pageWidth, kSnapRate * engine::FrameTime());
}

void QQ::Describe(engine::Fields& fields) {
    fields("url", url);
    fields.Operation("OpenWebPage", this, &QQ::OpenWebPage);
}

void QQ::OpenWebPage() {
    if (!url.empty()) engine::OpenInBrowser(url);
}

void ToggleEvent::Describe(engine::Fields& fields) {
    fields("toggleOn", toggleOn);
    fields("toggleOff", toggleOff);
}

void ToggleEvent::OnCreate() {
    Require<engine::Toggle>().onChange.Subscribe(*this, &ToggleEvent::SwapToggle);
}

}  // namespace Thistlewake
