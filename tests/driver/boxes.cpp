/*
 * Finds, reads and answers the program's message boxes through their window structure, then turns
 * what was read into a Box of MB_ flags so that a test can compare it whole with the box it
 * expects. ReadMessageBox gathers the title, text, buttons in screen order, default button and
 * icon. BoxOf then maps each of these back to the flag that would have produced it.
 */
#include "boxes.h"

#include <algorithm>
#include <sstream>

#include "images.h"
#include "inspect.h"
#include "send.h"

namespace e2e {

std::string Describe(const MessageBoxInfo& box) {
    std::ostringstream out;
    out << "box \"" << box.title << "\": \"" << box.text << "\" buttons [";
    // Buttons print separated by commas with no spaces, as in "[6,7,2]".
    for (size_t i = 0; i < box.buttons.size(); ++i) out << (i ? "," : "") << box.buttons[i];
    out << "] default " << box.defaultButton << " icon \"" << box.icon << "\""
        << (box.ownerEnabled ? " owner enabled" : " owner disabled");
    return out.str();
}

Box BoxOf(const MessageBoxInfo& box) {
    struct Kind {
        unsigned flag;
        std::vector<int> buttons;
    };
    static const Kind KINDS[] = {
        {MB_OK, {IDOK}},
        {MB_OKCANCEL, {IDOK, IDCANCEL}},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO, {IDYES, IDNO}},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}},
        {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}},
    };
    // Starts with every type bit set, so a set of buttons that no entry of KINDS matches shows as
    // MB_TYPEMASK; the comparison keeps order, so [IDNO, IDYES] matches nothing.
    unsigned kind = MB_TYPEMASK;
    for (const Kind& k : KINDS)
        if (k.buttons == box.buttons) kind = k.flag;

    // The default's position among the buttons scales MB_DEFBUTTON2: index 0 gives 0
    // (MB_DEFBUTTON1), 1 gives MB_DEFBUTTON2 and 2 gives MB_DEFBUTTON3. A default that is not
    // among the buttons, such as 0 when none was found, or one past the fourth button, shows as
    // MB_DEFMASK.
    const auto place = std::find(box.buttons.begin(), box.buttons.end(), box.defaultButton);
    const unsigned defaultButton =
        place == box.buttons.end() || place - box.buttons.begin() > 3
            ? MB_DEFMASK
            : static_cast<unsigned>(place - box.buttons.begin()) * MB_DEFBUTTON2;

    struct Icon {
        unsigned flag;
        const char* shown;  // as ReadMessageBox tells it
    };
    static const Icon ICONS[] = {{0, ""},
                                 {MB_ICONERROR, "error"},
                                 {MB_ICONQUESTION, "question"},
                                 {MB_ICONWARNING, "warning"},
                                 {MB_ICONINFORMATION, "information"}};
    // An icon name not in ICONS, such as "other", leaves all icon bits set; "" matches the first
    // entry and gives no icon flag.
    unsigned icon = MB_ICONMASK;
    for (const Icon& i : ICONS)
        if (box.icon == i.shown) icon = i.flag;

    // Text and title go from UTF-8 to UTF-16 so they compare with the u16string fields of the
    // expected Box.
    const std::wstring text = Utf16(box.text), title = Utf16(box.title);
    return {std::u16string(Utf16View(text)), std::u16string(Utf16View(title)),
            kind | defaultButton | icon};
}

HWND FindMessageBox(DWORD pid, HWND owner) {
    for (HWND hwnd : TopLevelWindows(pid)) {
        if (!IsWindowVisible(hwnd) || ClassOf(hwnd) != "#32770") continue;
        // Only boxes owned by the given window match; a box owned by another window of the process
        // is passed over.
        if (GetWindow(hwnd, GW_OWNER) != owner) continue;
        bool text = false, button = false;
        for (HWND child : Children(hwnd)) {
            std::string cls = ClassOf(child);
            if (cls == "Static" && IdOf(child) == BOX_TEXT_ID) text = true;
            if (cls == "Button" && IsWindowVisible(child)) button = true;
        }
        if (text && button) return hwnd;
    }
    return nullptr;
}

MessageBoxInfo ReadMessageBox(HWND box) {
    MessageBoxInfo info;
    info.hwnd = box;
    info.owner = GetWindow(box, GW_OWNER);
    info.title = TextOf(box);
    info.ownerEnabled = info.owner && IsWindowEnabled(info.owner);
    std::vector<std::pair<LONG, int>> buttons;
    for (HWND child : Children(box)) {
        if (!IsWindowVisible(child)) continue;
        std::string cls = ClassOf(child);
        LONG style = StyleOf(child);
        if (cls == "Static" && IdOf(child) == BOX_TEXT_ID) info.text = TextOf(child);
        if (cls == "Static" && (style & SS_TYPEMASK) == SS_ICON) info.icon = IconShown(child);
        if (cls == "Button") buttons.emplace_back(ClientRectIn(child, box).left, IdOf(child));
    }
    // Pairs sort by left edge first, so identifiers come out left to right; buttons with equal
    // edges fall back to identifier order.
    std::sort(buttons.begin(), buttons.end());
    for (auto& button : buttons) info.buttons.push_back(button.second);
    // The default button carries BS_DEFPUSHBUTTON (Wine's message box does not
    // report it through DM_GETDEFID); otherwise ask the dialog.
    for (HWND child : Children(box))
        if (ClassOf(child) == "Button" && IsWindowVisible(child) &&
            (StyleOf(child) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            info.defaultButton = IdOf(child);
    if (!info.defaultButton) {
        LRESULT def = Send(box, DM_GETDEFID);
        if (HIWORD(def) == DC_HASDEFID) info.defaultButton = LOWORD(def);
    }
    return info;
}

bool AnswerMessageBox(HWND box, int buttonId) {
    HWND button = GetDlgItem(box, buttonId);
    if (!button) return false;
    Send(button, BM_CLICK);
    // Clicking may hide the box before it is destroyed, so either state counts as answered;
    // WaitFor's default bound applies.
    return WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); });
}

}  // namespace e2e
