#include "memory_form.h"

#include <algorithm>
#include <stdexcept>

#include "calculator_form.h"

namespace {

constexpr int RESULT_IDS[] = {IDC_TORQUE, IDC_OUTPUT_POWER, IDC_REQUIRED_POWER, IDC_CURRENT};
constexpr int SELECTION_IDS[] = {IDC_UNIT, IDC_BLADES, IDC_CELLS};

// Combo boxes compare without regard to case.
char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

bool BeginsWith(const std::u16string& item, const std::u16string& prefix) {
    return item.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), item.begin(),
                      [](char16_t a, char16_t b) { return Fold(a) == Fold(b); });
}

// A sorted combo box orders its items as words: case folded, hyphens and
// apostrophes weighed only when the rest is equal (then the text with more of
// them comes later). An item equal in that order goes in before the one there.
std::pair<std::u16string, size_t> SortKey(const std::u16string& text) {
    std::u16string letters;
    for (char16_t c : text)
        if (c != u'-' && c != u'\'') letters += Fold(c);
    return {letters, text.size()};
}

}  // namespace

MemoryForm::MemoryForm() {
    for (int id : ENTRY_IDS) controls_[id];
    for (int id : RESULT_IDS) controls_[id];
    for (int id : SELECTION_IDS) controls_[id].isDropDownList = true;
    FillSelectionLists(*this);
}

MemoryForm::Control& MemoryForm::At(int id) {
    auto found = controls_.find(id);
    if (found == controls_.end()) throw std::out_of_range("no control " + std::to_string(id));
    return found->second;
}

const MemoryForm::Control& MemoryForm::At(int id) const {
    return const_cast<MemoryForm*>(this)->At(id);
}

std::u16string MemoryForm::Shown(const Control& control) const {
    if (!control.isDropDownList) return control.text;
    return control.selected == LIST_NONE ? u"" : control.items[control.selected];
}

int MemoryForm::TextLength(int id) const { return static_cast<int>(Shown(At(id)).size()); }

int MemoryForm::GetText(int id, char16_t* buffer, int maxCount) const {
    const std::u16string shown = Shown(At(id));
    const int copied = std::min(static_cast<int>(shown.size()), maxCount - 1);
    std::copy_n(shown.begin(), copied, buffer);
    buffer[copied] = u'\0';
    return copied;
}

void MemoryForm::SetText(int id, const char16_t* text) { At(id).text = text; }

int MemoryForm::SelectedIndex(int id) const { return At(id).selected; }

// An empty text finds nothing, as in the real combo box.
int MemoryForm::FindPrefix(int id, const char16_t* prefix) const {
    if (*prefix == u'\0') return LIST_NONE;
    const auto& items = At(id).items;
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const std::u16string& item) { return BeginsWith(item, prefix); });
    return found == items.end() ? LIST_NONE : static_cast<int>(found - items.begin());
}

int MemoryForm::InsertItem(int id, int index, const char16_t* text) {
    auto& items = At(id).items;
    if (index == LIST_END) index = static_cast<int>(items.size());
    if (index < 0 || index > static_cast<int>(items.size())) return LIST_NONE;
    items.insert(items.begin() + index, text);
    return index;
}

int MemoryForm::AddSortedItem(int id, const char16_t* text) {
    auto& items = At(id).items;
    const auto key = SortKey(text);
    auto place = std::lower_bound(
        items.begin(), items.end(), key,
        [](const std::u16string& item, const decltype(key)& k) { return SortKey(item) < k; });
    return static_cast<int>(items.insert(place, text) - items.begin());
}

void MemoryForm::ResetContent(int id) {
    Control& control = At(id);
    control.text.clear();
    control.items.clear();
    control.selected = LIST_NONE;
}

int MemoryForm::ShowMessage(const char16_t* text, const char16_t* title, unsigned flags) {
    messages.push_back({this, text, title, flags});
    if (answers.empty()) return ANSWER_OK;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

void MemoryForm::Select(int id, int index) { At(id).selected = index; }

void MemoryForm::Type(int id, const std::u16string& text) { At(id).text = text; }

std::u16string MemoryForm::Text(int id) const { return Shown(At(id)); }

const std::vector<std::u16string>& MemoryForm::Items(int id) const { return At(id).items; }

FormState Snapshot(const MemoryForm& form) {
    FormState state;
    for (int id : ENTRY_IDS) {
        state.texts[id] = form.Text(id);
        state.items[id] = form.Items(id);
    }
    for (int id : RESULT_IDS) state.texts[id] = form.Text(id);
    for (int id : SELECTION_IDS) state.selections[id] = form.SelectedIndex(id);
    return state;
}
