#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace Thistlewake {

struct OptionString {
    std::string value;
    std::string title;

    void Describe(engine::Fields& fields);
};

/// A title between two arrows that go round a list. Every change, also one made by code, raises
/// `onChange`. A title that ends in "_<GUID>", as a world's name does, is shown without it.
class OptionSelector : public engine::Component {
public:
    std::vector<OptionString> options;  ///< What the list starts with.
    engine::Ref<engine::Text> select_text;
    engine::Event<> onChange;

    void Describe(engine::Fields& fields) override;

    /// Adding an option selects the first one.
    void AddOption(std::string id, std::string title);
    void AddOption(OptionString option);
    /// Also ends every subscription to `onChange`.
    void ClearOptions();

    void SetIndex(int index);
    /// Selects the last option with that value, if there is one.
    void SetValue(std::string_view value);
    void SetRandomValue();
    void OnClickLeft() { Step(-1); }
    void OnClickRight() { Step(1); }

    int Count() const { return static_cast<int>(options_list.size()); }
    int CurrentSelectedIndex() const { return position; }
    /// None, or an empty text, when there is no option.
    const OptionString* GetSelected() const;
    std::string GetSelectedValue() const;
    std::string GetSelectedTitle() const;

private:
    void OnCreate() override;
    void Step(int by);

    int position = 0;
    std::vector<OptionString> options_list;
};

struct OptionInt {
    int value = 0;
    std::string title;
    std::string subtitle;

    void Describe(engine::Fields& fields);
};

/// The same for numbers. Only its arrows raise `onChange`, and they can be locked.
class OptionSelectorInt : public engine::Component {
public:
    std::vector<OptionInt> options;
    engine::Ref<engine::Text> select_text, select_subtext;
    engine::Event<> onChange;

    void Describe(engine::Fields& fields) override;

    void AddOption(int value, std::string title);
    void AddOption(OptionInt option);

    void SetIndex(int index);
    void SetValue(int value);
    void SetLocked(bool locked) { is_locked = locked; }
    void OnClickLeft() { Step(-1); }
    void OnClickRight() { Step(1); }

    const OptionInt* GetSelected() const;
    int GetSelectedValue() const;
    /// The value itself for an option with a blank title.
    std::string GetSelectedTitle() const;
    std::string GetSelectedSubTitle() const;

private:
    void OnCreate() override;
    void Step(int by);

    int position = 0;
    bool is_locked = false;
    std::vector<OptionInt> options_list;
};

}  // namespace Thistlewake
