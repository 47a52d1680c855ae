// The three dialog templates as the program must carry them: window attributes
// and, in template order, every control with its kind, identifier, text and
// rectangle in dialog units.
#pragma once

#include <windows.h>

#include <vector>

#include "resource.h"

namespace e2e {

enum class Kind { PushButton, Label, SelectionList, Entry, Result, GroupBox };

const char* ClassName(Kind kind);
// Every style bit of a control of this kind, WS_CHILD | WS_VISIBLE included.
DWORD KindStyle(Kind kind);

struct ControlLayout {
    int id;
    Kind kind;
    const char* text;  // UTF-8; nullptr: wording left to the program, but not empty
    short x, y, cx, cy;
};

struct DialogLayout {
    int resourceId;
    const char* title;
    int menuId;  // 0: no menu
    DWORD style;
    const char* font;
    WORD pointSize;
    WORD weight;
    BYTE italic;
    BYTE charset;
    short cx, cy;
    std::vector<ControlLayout> controls;
};

const DialogLayout& MainDialog();
const DialogLayout& HelpDialog();
const DialogLayout& AboutDialog();

// The tab stops of the main window in the order Tab visits them.
const std::vector<int>& MainTabOrder();

}  // namespace e2e
