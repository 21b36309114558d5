/*
 * Steps through a list of options and writes the selected title to a label, once for text values
 * and once for whole numbers. Both classes keep a list and a position in it, and look the selected
 * option up with a bounds check, so a position outside the list reads as no option. An arrow click
 * reaches Step, which wraps the position and hands it to SetIndex, where the labels are written.
 */
#include "ui/toolkit/option_selector.h"

#include "engine/os/guid.h"
#include "engine/widgets/graphic.h"

namespace Thistlewake {
namespace {

template <class Option>
const Option* OptionAt(const std::vector<Option>& list, int position) {
    return position >= 0 && position < std::ssize(list) ? &list[position] : nullptr;
}

template <class Option, class Value>
int LastPositionOf(const std::vector<Option>& list, const Value& value, int otherwise) {
    // Searching from the back makes the last of several equal values win.
    for (int position = static_cast<int>(list.size()) - 1; position >= 0; --position) {
        if (list[position].value == value) return position;
    }
    return otherwise;
}

// Adding the count first brings a step below zero back into range: of 4 options, -1 gives 3 and 4
// gives 0. The size must not be 0, which Step checks before it calls.
int Wrapped(int position, size_t size) {
    const int count = static_cast<int>(size);
    return (count + position) % count;
}

// The result points into the caller's string, so it must be used while that string lives.
// "North_Isle" stays whole, because "Isle" is not a GUID.
std::string_view WithoutGuid(std::string_view title) {
    const size_t underscore = title.rfind('_');
    const bool has_guid = underscore != title.npos && engine::IsGuid(title.substr(underscore + 1));
    return has_guid ? title.substr(0, underscore) : title;
}

}  // namespace

REGISTER_TYPE(OptionSelector);
REGISTER_TYPE(OptionSelectorInt);

void OptionString::Describe(engine::Fields& fields) {
    fields("value", value);
    fields("title", title);
}

void OptionSelector::Describe(engine::Fields& fields) {
    fields("options", options);
    fields("select_text", select_text);
    fields.Operation("OnClickLeft", this, &OptionSelector::OnClickLeft);
    fields.Operation("OnClickRight", this, &OptionSelector::OnClickRight);
}

// Appending keeps options that code added before this ran; they stay ahead of the described ones.
void OptionSelector::OnCreate() {
    options_list.insert(options_list.end(), options.begin(), options.end());
    SetIndex(0);
}

void OptionSelector::AddOption(std::string id, std::string title) {
    AddOption({std::move(id), std::move(title)});
}

void OptionSelector::AddOption(OptionString option) {
    options_list.push_back(std::move(option));
    SetIndex(0);
}

void OptionSelector::ClearOptions() {
    options_list.clear();
    // Cleared before SetIndex raises the event, so former subscribers do not hear of the emptied
    // list.
    onChange.Clear();
    SetIndex(0);
}

// The index is stored unchecked; one outside the list gives an empty title and value.
void OptionSelector::SetIndex(int index) {
    position = index;
    if (select_text) select_text->text = WithoutGuid(GetSelectedTitle());
    onChange.Raise();
}

// An unknown value keeps the position, yet onChange is still raised.
void OptionSelector::SetValue(std::string_view value) {
    SetIndex(LastPositionOf(options_list, value, position));
}

void OptionSelector::SetRandomValue() {
    SetIndex(options_list.empty() ? 0 : engine::Rng().Range(0, Count()));
}

void OptionSelector::Step(int by) {
    if (!options_list.empty()) SetIndex(Wrapped(position + by, options_list.size()));
}

const OptionString* OptionSelector::GetSelected() const {
    return OptionAt(options_list, position);
}

std::string OptionSelector::GetSelectedValue() const {
    return GetSelected() ? GetSelected()->value : "";
}

std::string OptionSelector::GetSelectedTitle() const {
    return GetSelected() ? GetSelected()->title : "";
}

void OptionInt::Describe(engine::Fields& fields) {
    fields("value", value);
    fields("title", title);
    fields("subtitle", subtitle);
}

void OptionSelectorInt::Describe(engine::Fields& fields) {
    fields("options", options);
    fields("select_text", select_text);
    fields("select_subtext", select_subtext);
    fields.Operation("OnClickLeft", this, &OptionSelectorInt::OnClickLeft);
    fields.Operation("OnClickRight", this, &OptionSelectorInt::OnClickRight);
}

void OptionSelectorInt::OnCreate() {
    options_list.insert(options_list.end(), options.begin(), options.end());
    SetIndex(0);
}

void OptionSelectorInt::AddOption(int value, std::string title) {
    AddOption({value, std::move(title), ""});
}

void OptionSelectorInt::AddOption(OptionInt option) {
    options_list.push_back(std::move(option));
    SetIndex(0);
}

// Raises nothing, unlike its namesake above, so code can set a number without setting off its own
// handler.
void OptionSelectorInt::SetIndex(int index) {
    position = index;
    if (select_text) select_text->text = GetSelectedTitle();
    if (select_subtext) select_subtext->text = GetSelectedSubTitle();
}

void OptionSelectorInt::SetValue(int value) {
    SetIndex(LastPositionOf(options_list, value, position));
}

void OptionSelectorInt::Step(int by) {
    // The lock stops the arrows alone; SetIndex and SetValue still work. The empty check also
    // keeps Wrapped from dividing by zero.
    if (is_locked || options_list.empty()) return;
    SetIndex(Wrapped(position + by, options_list.size()));
    onChange.Raise();
}

const OptionInt* OptionSelectorInt::GetSelected() const {
    return OptionAt(options_list, position);
}

int OptionSelectorInt::GetSelectedValue() const {
    // No option and an option worth 0 look the same here; GetSelected tells them apart.
    return GetSelected() ? GetSelected()->value : 0;
}

std::string OptionSelectorInt::GetSelectedTitle() const {
    const OptionInt* option = GetSelected();
    if (!option) return "";
    // An option with value 5 and a title of spaces shows "5".
    return engine::Trim(option->title).empty() ? std::to_string(option->value) : option->title;
}

std::string OptionSelectorInt::GetSelectedSubTitle() const {
    return GetSelected() ? GetSelected()->subtitle : "";
}

}  // namespace Thistlewake
