#include "layout.h"

#include "version.h"

namespace e2e {

const char* ClassName(Kind kind) {
    switch (kind) {
        case Kind::PushButton:
        case Kind::GroupBox:
            return "Button";
        case Kind::Label:
            return "Static";
        case Kind::SelectionList:
        case Kind::Entry:
            return "ComboBox";
        case Kind::Result:
            return "Edit";
    }
    return "";
}

DWORD KindStyle(Kind kind) {
    const DWORD base = WS_CHILD | WS_VISIBLE;
    switch (kind) {
        case Kind::PushButton:
            return base | BS_PUSHBUTTON | WS_TABSTOP;
        case Kind::Label:
            return base | SS_LEFT | WS_GROUP;
        case Kind::SelectionList:
            return base | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
        case Kind::Entry:
            return base | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
        case Kind::Result:
            return base | ES_LEFT | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
        case Kind::GroupBox:
            return base | BS_GROUPBOX;
    }
    return 0;
}

namespace {
constexpr int NO_ID = -1;
using K = Kind;
}  // namespace

const DialogLayout& MainDialog() {
    static const DialogLayout layout{
        IDD_MAIN, "Kestrova", IDR_MAINMENU,
        WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_MODALFRAME | DS_CENTER |
            DS_SETFONT | DS_FIXEDSYS,
        "MS Shell Dlg", 8, 400, 0, 1, 238, 183,
        {
            {IDCANCEL, K::PushButton, u8"退出", 209, 11, 21, 14},
            {NO_ID, K::Label, u8"螺距 (mm/inch)", 12, 16, 50, 8},
            {NO_ID, K::Label, u8"直径 (mm/inch)", 12, 37, 50, 8},
            {IDC_UNIT, K::SelectionList, "", 164, 15, 36, 33},
            {NO_ID, K::Label, u8"单位", 139, 17, 17, 8},
            {NO_ID, K::Label, u8"转速 (rpm)", 12, 60, 36, 8},
            {NO_ID, K::Label, u8"拉力 (g)", 12, 83, 28, 8},
            {IDC_CALCULATE, K::PushButton, u8"计算", 70, 152, 50, 14},
            {NO_ID, K::Label, u8"扭矩 (g/cm)", 12, 131, 40, 8},
            {NO_ID, K::Label, u8"滑流速度 (m/s)", 12, 107, 52, 8},
            {IDC_TORQUE, K::Result, "", 74, 128, 49, 14},
            {IDC_BLADES, K::SelectionList, "", 164, 33, 23, 62},
            {NO_ID, K::Label, u8"桨叶数", 138, 35, 25, 8},
            {NO_ID, K::Label, u8"需用功率(W)", 159, 119, 45, 8},
            {IDC_OUTPUT_POWER, K::Result, "", 157, 99, 49, 14},
            {NO_ID, K::Label, u8"输出功率(W)", 158, 87, 45, 8},
            {IDC_REQUIRED_POWER, K::Result, "", 157, 130, 49, 14},
            {IDC_PITCH, K::Entry, "", 66, 16, 61, 53},
            {IDC_DIAMETER, K::Entry, "", 66, 36, 61, 55},
            {IDC_RPM, K::Entry, "", 66, 58, 61, 53},
            {IDC_THRUST, K::Entry, "", 66, 81, 61, 53},
            {IDC_SLIPSTREAM, K::Entry, "", 66, 105, 61, 55},
            {NO_ID, K::Label, u8"叶", 193, 35, 9, 8},
            {IDC_CLEAR_ALL, K::PushButton, u8"清空所有", 16, 152, 37, 14},
            {NO_ID, K::GroupBox, "", 7, 7, 127, 169},
            {NO_ID, K::GroupBox, "", 133, 7, 72, 42},
            {NO_ID, K::GroupBox, "", 133, 48, 96, 128},
            {NO_ID, K::Label, u8"锂电节数", 164, 57, 33, 8},
            {IDC_CURRENT, K::Result, "", 157, 156, 49, 14},
            {NO_ID, K::Label, u8"电流", 170, 146, 17, 8},
            {IDC_CELLS, K::SelectionList, "", 165, 69, 29, 74},
        }};
    return layout;
}

const DialogLayout& HelpDialog() {
    static const DialogLayout layout{
        IDD_HELP, "Help", 0,
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT | DS_FIXEDSYS,
        "MS Shell Dlg", 8, 400, 0, 1, 250, 219,
        {
            {IDCANCEL, K::PushButton, u8"返回", 99, 198, 50, 14},
            {NO_ID, K::Label, u8"1.螺距、直径、转速、拉力互算：", 7, 6, 189, 11},
            {NO_ID, K::Label, nullptr, 12, 55, 222, 27},
            {NO_ID, K::Label,
             u8"螺距、直径、转速、拉力四个参数中留空的参数即为要计算的参数。填好数据后点击“计算”即可得到结果。",
             12, 19, 234, 23},
            {NO_ID, K::Label, u8"2.螺距、转速、滑流速度互算", 6, 43, 104, 8},
            {NO_ID, K::Label, u8"注意：此时直径和拉力必须有且只有一个为空！", 12, 83, 169, 8},
            {NO_ID, K::Label, u8"历史数据可在下拉列表中选择使用，方便进行数据对比", 8, 155, 232, 18},
            {NO_ID, K::Label, u8"3.不同叶数螺旋桨参数对比：", 6, 99, 104, 8},
            {NO_ID, K::Label,
             u8"先填入参数算出某一桨叶数下的各项参数，然后选择新桨叶数并清空需计算的参数，点击“计算“重新计算。",
             12, 113, 222, 21},
            {NO_ID, K::Label, u8"需用功率和电流值随系统效率不同与实际值会有出入", 7, 169, 232, 18},
        }};
    return layout;
}

const DialogLayout& AboutDialog() {
    static const DialogLayout layout{IDD_ABOUT, u8"关于", 0, WS_CAPTION | DS_CENTER | DS_SETFONT,
                                 u8"宋体", 9, 400, 0, 0, 195, 127,
                                 {
                                     {NO_ID, K::Label, nullptr, 67, 48, 61, 8},
                                     {NO_ID, K::Label, nullptr, 18, 90, 161, 8},
                                     {NO_ID, K::Label, "Kestrova " KESTROVA_VERSION, 65, 18, 65, 8},
                                     {NO_ID, K::Label, nullptr, 79, 72, 37, 8},
                                     {NO_ID, K::Label, nullptr, 51, 60, 93, 8},
                                 }};
    return layout;
}

const std::vector<int>& MainTabOrder() {
    static const std::vector<int> order{
        IDCANCEL,       IDC_UNIT,  IDC_CALCULATE, IDC_TORQUE,      IDC_BLADES,
        IDC_OUTPUT_POWER, IDC_REQUIRED_POWER, IDC_PITCH, IDC_DIAMETER, IDC_RPM,
        IDC_THRUST,     IDC_SLIPSTREAM, IDC_CLEAR_ALL, IDC_CURRENT, IDC_CELLS};
    return order;
}

}  // namespace e2e
