#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {
class ScrollView;
class Widget;
}  // namespace engine

namespace Thistlewake {

/// Snaps a scroll view to whole pages, each as wide as the view. Bind the view's `begin_drag` and
/// `end_drag` to the operations here.
class ScrollViewPager : public engine::Component {
public:
    engine::Ref<engine::ScrollView> scrollRect;
    engine::Ref<engine::Widget> content;
    int pageCount = 0;  ///< For the designer's reference: the content's width sets the limit.

    void Describe(engine::Fields& fields) override;

    void OnBeginDrag() { isDragging = true; }
    void OnEndDrag() { isDragging = false; }

private:
    void OnBegin() override;
    void OnFrame() override;

    float pageWidth = 0;
    bool isDragging = false;
};

/// Lets a button open the page of the players' group in the browser.
class QQ : public engine::Component {
public:
    std::string url;  ///< Only an http or https address is opened.

    void Describe(engine::Fields& fields) override;

    void OpenWebPage();
};

/// Makes a call of its own for each state of the `Toggle` beside it.
class ToggleEvent : public engine::Component {
public:
    engine::Call toggleOn, toggleOff;

    void Describe(engine::Fields& fields) override;

    void SwapToggle(bool value) { value ? toggleOn() : toggleOff(); }

private:
    void OnCreate() override;
};

}  // namespace Thistlewake
