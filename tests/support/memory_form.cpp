/*
 * Keeps one record per control in a map keyed by control id, and answers the core's FormOps calls
 * from those records the way the window's controls would. Only the entry, result and selection ids
 * made in the constructor have records, so At throws std::out_of_range for any other id. Select
 * and Type stand in for the user, while ShowMessage records each box in messages. Snapshot copies
 * what the user can see into a FormState, which PrintTo prints and Differences compares one field
 * at a time.
 */
#include "memory_form.h"

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "calculator_form.h"
#include "text.h"

namespace {

// Combo boxes compare without regard to case.
char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

// Only ASCII A–Z are folded, so "iN" matches both "inf" and "INF"; the size check comes first so
// std::equal never reads past the end of a shorter item.
bool BeginsWith(const std::u16string& item, const std::u16string& prefix) {
    return item.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), item.begin(),
                      [](char16_t a, char16_t b) { return Fold(a) == Fold(b); });
}

// A sorted combo box orders its items as words: case folded, hyphens and
// apostrophes weighed only when the rest is equal (then the text with more of
// them comes later). An item equal in that order goes in before the one there.
std::pair<std::u16string, size_t> SortKey(const std::u16string& text) {
    // The pair compares folded letters first and then length; when the letters are equal, only
    // hyphens and apostrophes can make the lengths differ, so "5" ("5", 1) sorts before "-5" ("5",
    // 2).
    std::u16string letters;
    for (char16_t c : text)
        if (c != u'-' && c != u'\'') letters += Fold(c);
    return {letters, text.size()};
}

}  // namespace

// Each controls_[id] default-constructs a record; every record exists before FillSelectionLists
// receives the form, since At throws for an id without one.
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

// The shared lookup only calls find, which never inserts, so both overloads use one body.
const MemoryForm::Control& MemoryForm::At(int id) const {
    return const_cast<MemoryForm*>(this)->At(id);
}

// An edit shows its text and a drop-down list its selected item, or nothing while the selection is
// LIST_NONE.
std::u16string MemoryForm::Shown(const Control& control) const {
    if (!control.isDropDownList) return control.text;
    return control.selected == LIST_NONE ? u"" : control.items[control.selected];
}

int MemoryForm::TextLength(int id) const { return static_cast<int>(Shown(At(id)).size()); }

// Copies at most maxCount - 1 units and always adds the terminator: "8000" with maxCount 3 gives
// "80" and returns 2; maxCount must be at least 1.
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
    // The first match in list order wins: "iN" in SORTED_ORDER finds "inf" at 7, not "INF" at 8.
    return found == items.end() ? LIST_NONE : static_cast<int>(found - items.begin());
}

int MemoryForm::InsertItem(int id, int index, const char16_t* text) {
    auto& items = At(id).items;
    // LIST_END appends; any other index outside 0 … size returns LIST_NONE and leaves the list as
    // it was.
    if (index == LIST_END) index = static_cast<int>(items.size());
    if (index < 0 || index > static_cast<int>(items.size())) return LIST_NONE;
    items.insert(items.begin() + index, text);
    return index;
}

int MemoryForm::AddSortedItem(int id, const char16_t* text) {
    auto& items = At(id).items;
    const auto key = SortKey(text);
    // Expects the list already in SortKey order; lower_bound finds the first item not below the
    // new key, so a new item goes before an equal one: "INF" then "inf" are listed as "inf",
    // "INF".
    auto place = std::lower_bound(
        items.begin(), items.end(), key,
        [](const std::u16string& item, const decltype(key)& k) { return SortKey(item) < k; });
    return static_cast<int>(items.insert(place, text) - items.begin());
}

// The drop-down flag survives, so a reset list still shows its selection, now LIST_NONE.
void MemoryForm::ResetContent(int id) {
    Control& control = At(id);
    control.text.clear();
    control.items.clear();
    control.selected = LIST_NONE;
}

void MemoryForm::ShowMessage(const char16_t* text, const char16_t* title, unsigned flags) {
    messages.push_back({text, title, flags});
}

// The index is stored as given; LIST_NONE clears the selection.
void MemoryForm::Select(int id, int index) { At(id).selected = index; }

void MemoryForm::Type(int id, const std::u16string& text) { At(id).text = text; }

std::u16string MemoryForm::Text(int id) const { return Shown(At(id)); }

const std::vector<std::u16string>& MemoryForm::Items(int id) const { return At(id).items; }

// Entries give both their text and their history list, results only their text, selection lists
// only their index.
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

const char* ControlName(int id) {
    switch (id) {
        case IDC_UNIT: return "unit";
        case IDC_BLADES: return "blades";
        case IDC_CELLS: return "cells";
        case IDC_PITCH: return "pitch";
        case IDC_DIAMETER: return "diameter";
        case IDC_RPM: return "rpm";
        case IDC_THRUST: return "thrust";
        case IDC_SLIPSTREAM: return "slipstream";
        case IDC_TORQUE: return "torque";
        case IDC_OUTPUT_POWER: return "output power";
        case IDC_REQUIRED_POWER: return "required power";
        case IDC_CURRENT: return "current";
        default: return "unknown control";
    }
}

namespace {

void Print(std::ostream& out, int value) { out << value; }
void Print(std::ostream& out, const std::u16string& text) { out << '"' << Utf8(text) << '"'; }
void Print(std::ostream& out, const std::vector<std::u16string>& items) {
    out << '{';
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out << ", ";
        Print(out, items[i]);
    }
    out << '}';
}

// std::map iterates in ascending id order, so the printed order is the same for equal states.
template <typename Value>
void PrintFields(std::ostream& out, const std::map<int, Value>& fields) {
    for (const auto& [id, value] : fields) {
        out << "\n  " << ControlName(id) << ' ';
        Print(out, value);
    }
}

// One line for each control whose field is missing on one side or differs.
template <typename Value>
void CompareFields(std::ostream& out, const char* field, const std::map<int, Value>& before,
                   const std::map<int, Value>& after) {
    // A side without the id prints "none": pitch text: "120" before, none after.
    auto line = [&](int id, const Value* was, const Value* is) {
        out << ControlName(id) << ' ' << field << ": ";
        if (was) Print(out, *was); else out << "none";
        out << " before, ";
        if (is) Print(out, *is); else out << "none";
        out << " after\n";
    };
    // Ids in before that are missing from after or differ are handled here; ids only in after are
    // handled by the next loop, so each id gives at most one line.
    for (const auto& [id, was] : before) {
        auto now = after.find(id);
        if (now == after.end()) line(id, &was, nullptr);
        else if (now->second != was) line(id, &was, &now->second);
    }
    for (const auto& [id, is] : after)
        if (before.count(id) == 0) line(id, nullptr, &is);
}

}  // namespace

// GoogleTest finds this overload by argument-dependent lookup when an EXPECT_EQ on FormState
// fails.
void PrintTo(const FormState& state, std::ostream* out) {
    *out << "selections:";
    PrintFields(*out, state.selections);
    *out << "\ntexts:";
    PrintFields(*out, state.texts);
    *out << "\nlists:";
    PrintFields(*out, state.items);
}

// Selections, then texts, then lists; empty when the two states are equal.
std::string Differences(const FormState& before, const FormState& after) {
    std::ostringstream out;
    CompareFields(out, "selection", before.selections, after.selections);
    CompareFields(out, "text", before.texts, after.texts);
    CompareFields(out, "list", before.items, after.items);
    return out.str();
}
