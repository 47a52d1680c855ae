// The main window in memory, behaving as its Win32 controls do, for the core's
// unit tests. Message boxes are recorded.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "form_ops.h"
#include "message_box.h"

class MemoryForm final : public FormOps {
public:
    // A freshly opened main window: selection lists filled, nothing selected,
    // entries, results and history lists empty.
    MemoryForm();

    int TextLength(int id) const override;
    int GetText(int id, char16_t* buffer, int maxCount) const override;
    void SetText(int id, const char16_t* text) override;
    int SelectedIndex(int id) const override;
    int FindPrefix(int id, const char16_t* prefix) const override;
    int InsertItem(int id, int index, const char16_t* text) override;
    int AddSortedItem(int id, const char16_t* text) override;
    void ResetContent(int id) override;
    void ShowMessage(const char16_t* text, const char16_t* title, unsigned flags) override;

    // What a user does and sees.
    void Select(int id, int index);
    void Type(int id, const std::u16string& text);
    std::u16string Text(int id) const;
    const std::vector<std::u16string>& Items(int id) const;

    std::vector<Box> messages;  // every box shown, in order

private:
    struct Control {
        std::u16string text;  // edit text; for a drop-down list, unused
        std::vector<std::u16string> items;
        int selected = LIST_NONE;
        bool isDropDownList = false;
    };
    Control& At(int id);
    const Control& At(int id) const;
    std::u16string Shown(const Control& control) const;

    std::map<int, Control> controls_;
};

// A snapshot of everything the user can see on the form, for before/after checks.
struct FormState {
    std::map<int, std::u16string> texts;
    std::map<int, std::vector<std::u16string>> items;
    std::map<int, int> selections;
    bool operator==(const FormState& other) const {
        return texts == other.texts && items == other.items && selections == other.selections;
    }
};
FormState Snapshot(const MemoryForm& form);
// Every selection, text and list, texts in UTF-8.
void PrintTo(const FormState& state, std::ostream* out);
// What differs, one field a line ("pitch text: ..."); empty when nothing does.
std::string Differences(const FormState& before, const FormState& after);

// The control's name in failure messages: "pitch", "torque", "unit"...
const char* ControlName(int id);
