// The program file's resources as built (dialog templates, menu, icon, manifest)
// and the windows created from them, compared with the layout tables.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <cwctype>

#include "e2e.h"
#include "layout.h"
#include "resources.h"

namespace e2e {
namespace {

constexpr WORD CHINESE = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);  // 2052
constexpr WORD ENGLISH_US = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);       // 1033

// Class names, which the window system compares without case (ASCII).
std::string Lower(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// The resources of the program file under test, opened for each test.
class Template : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(file.Open(ExePath(), &error)) << error;
    }

    ResourceFile file;
};

// An integer resource type as ResourceFile::Types names it.
std::string TypeName(LPCWSTR type) {
    return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(type));
}

TEST_F(Template, ResourceKindsAndLanguages) {
    std::vector<std::string> types = file.Types();
    std::sort(types.begin(), types.end());
    // No string table, accelerators or version resource.
    std::vector<std::string> expected{TypeName(RT_ICON), TypeName(RT_MENU), TypeName(RT_DIALOG),
                                      TypeName(RT_GROUP_ICON), TypeName(RT_MANIFEST)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(types, expected);

    const std::pair<LPCWSTR, int> chinese[] = {{RT_DIALOG, IDD_MAIN},
                                               {RT_DIALOG, IDD_ABOUT},
                                               {RT_DIALOG, IDD_HELP},
                                               {RT_MENU, IDR_MAINMENU},
                                               {RT_GROUP_ICON, IDI_MAIN}};
    for (const auto& [type, id] : chinese) {
        SCOPED_TRACE("type " + std::to_string(reinterpret_cast<ULONG_PTR>(type)) + " id " +
                     std::to_string(id));
        EXPECT_EQ(file.Languages(type, MAKEINTRESOURCEW(id)), std::vector<WORD>{CHINESE});
    }
    EXPECT_EQ(file.Languages(RT_MANIFEST, MAKEINTRESOURCEW(1)), std::vector<WORD>{ENGLISH_US});
}

struct DialogCase {
    const char* name;
    const DialogLayout& (*layout)();
};

void PrintTo(const DialogCase& dialog, std::ostream* out) { *out << dialog.name; }

const DialogCase DIALOGS[] = {{"Main", MainDialog}, {"Help", HelpDialog}, {"About", AboutDialog}};

class DialogResource : public Template, public testing::WithParamInterface<DialogCase> {};

TEST_P(DialogResource, AsBuilt) {
    const DialogLayout* layout = &GetParam().layout();
    std::vector<BYTE> bytes;
    ASSERT_TRUE(file.Get(RT_DIALOG, MAKEINTRESOURCEW(layout->resourceId), CHINESE, &bytes))
        << "no dialog " << layout->resourceId << " in language " << CHINESE;
    DialogTemplate d;
    std::string error;
    ASSERT_TRUE(ParseDialog(bytes, &d, &error)) << error;

    EXPECT_EQ(d.helpId, 0ul);
    EXPECT_EQ(d.exStyle, 0ul);
    EXPECT_EQ(Hex(d.style), Hex(layout->style));
    EXPECT_TRUE(d.x == 0 && d.y == 0) << d.x << "," << d.y;
    EXPECT_TRUE(d.cx == layout->cx && d.cy == layout->cy) << d.cx << " x " << d.cy;
    EXPECT_EQ(d.menuId, layout->menuId);
    EXPECT_EQ(d.className, "");
    EXPECT_EQ(d.title, layout->title);
    EXPECT_EQ(d.font, layout->font);
    EXPECT_EQ(d.pointSize, layout->pointSize);
    EXPECT_EQ(d.weight, layout->weight);
    EXPECT_EQ(d.italic, layout->italic);
    EXPECT_EQ(d.charset, layout->charset);

    ASSERT_EQ(d.controls.size(), layout->controls.size());
    for (size_t i = 0; i < layout->controls.size(); ++i) {
        const ControlLayout& want = layout->controls[i];
        const TemplateControl& got = d.controls[i];
        SCOPED_TRACE("control #" + std::to_string(i + 1));
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(Lower(got.className), Lower(ClassName(want.kind)));
        if (want.text)
            EXPECT_EQ(got.text, want.text);
        else
            EXPECT_FALSE(got.text.empty());
        EXPECT_EQ(Hex(got.style), Hex(KindStyle(want.kind)));
        EXPECT_EQ(got.exStyle, 0ul);
        EXPECT_EQ(got.helpId, 0ul);
        EXPECT_TRUE(got.x == want.x && got.y == want.y && got.cx == want.cx && got.cy == want.cy)
            << got.x << ", " << got.y << ", " << got.cx << ", " << got.cy;
    }
}

INSTANTIATE_TEST_SUITE_P(, DialogResource, testing::ValuesIn(DIALOGS), CaseName<DialogCase>);

TEST_F(Template, MenuAsBuilt) {
    std::vector<BYTE> bytes;
    ASSERT_TRUE(file.Get(RT_MENU, MAKEINTRESOURCEW(IDR_MAINMENU), CHINESE, &bytes));
    std::vector<MenuEntry> bar;
    std::string error;
    ASSERT_TRUE(ParseMenu(bytes, &bar, &error)) << error;
    // Flags: MF_POPUP for the pop-up, MF_END on the last item of each level, and
    // nothing else: enabled text items without separators or check marks.
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[0].flags, WORD(MF_POPUP));
    EXPECT_EQ(bar[0].text, u8"菜单");
    ASSERT_EQ(bar[0].items.size(), 2u);
    EXPECT_EQ(bar[0].items[0].flags, WORD(0));
    EXPECT_EQ(bar[0].items[0].text, u8"帮助");
    EXPECT_EQ(bar[0].items[0].id, WORD(ID_MENU_HELP));
    EXPECT_EQ(bar[0].items[1].flags, WORD(MF_END));
    EXPECT_EQ(bar[0].items[1].text, u8"退出");
    EXPECT_EQ(bar[0].items[1].id, WORD(ID_MENU_EXIT));
    EXPECT_EQ(bar[1].flags, WORD(MF_END));
    EXPECT_EQ(bar[1].text, u8"关于");
    EXPECT_EQ(bar[1].id, WORD(ID_MENU_ABOUT));
}

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colorCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)

TEST_F(Template, IconIs32By32In16Colours) {
    std::vector<BYTE> group;
    ASSERT_TRUE(file.Get(RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_MAIN), CHINESE, &group));
    ASSERT_TRUE(group.size() >= 6 + sizeof(GroupIconEntry)) << group.size() << " bytes";
    const WORD* header = reinterpret_cast<const WORD*>(group.data());
    EXPECT_EQ(header[1], WORD(1)) << "resource type (1 = icon)";
    ASSERT_EQ(header[2], WORD(1)) << "images in the group";
    GroupIconEntry entry;
    std::memcpy(&entry, group.data() + 6, sizeof entry);
    EXPECT_TRUE(entry.width == 32 && entry.height == 32) << int(entry.width) << "x" << int(entry.height);
    EXPECT_EQ(int(entry.colorCount), 16);
    EXPECT_EQ(entry.bitCount, WORD(4));

    std::vector<BYTE> image;
    ASSERT_TRUE(file.Get(RT_ICON, MAKEINTRESOURCEW(entry.id), CHINESE, &image))
        << "icon image " << entry.id;
    BITMAPINFOHEADER bih;
    ASSERT_TRUE(image.size() >= sizeof bih);
    std::memcpy(&bih, image.data(), sizeof bih);
    EXPECT_TRUE(bih.biWidth == 32 && bih.biHeight == 64) << bih.biWidth << "x" << bih.biHeight
                                                     << " (height counts image and mask)";
    ASSERT_EQ(bih.biBitCount, WORD(4));
    // 16 palette entries, 32 rows of 16 bytes of colour, 32 rows of 4 bytes of mask.
    const size_t paletteAt = bih.biSize, pixelsAt = paletteAt + 16 * 4, maskAt = pixelsAt + 32 * 16;
    ASSERT_TRUE(image.size() >= maskAt + 32 * 4) << image.size() << " bytes";

    // The standard 16-colour palette, in any order.
    std::vector<DWORD> palette, standard{0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                         0x800080, 0x008080, 0xC0C0C0, 0x808080, 0xFF0000,
                                         0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF,
                                         0xFFFFFF};
    for (int i = 0; i < 16; ++i) {
        const BYTE* q = image.data() + paletteAt + i * 4;  // blue, green, red, reserved
        palette.push_back((DWORD(q[2]) << 16) | (DWORD(q[1]) << 8) | q[0]);
    }
    std::sort(palette.begin(), palette.end());
    std::sort(standard.begin(), standard.end());
    EXPECT_EQ(palette, standard) << "palette is not the standard 16 colours";

    // Rows are stored bottom-up. Transparent where the mask bit is set.
    auto opaque = [&](int x, int y) {
        const BYTE* row = image.data() + maskAt + (31 - y) * 4;
        return !(row[x / 8] & (0x80 >> (x % 8)));
    };
    auto colour = [&](int x, int y) {
        BYTE pair = image[pixelsAt + (31 - y) * 16 + x / 2];
        int index = (x % 2) ? (pair & 0x0F) : (pair >> 4);
        const BYTE* q = image.data() + paletteAt + index * 4;
        return (DWORD(q[2]) << 16) | (DWORD(q[1]) << 8) | q[0];
    };
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}})
        EXPECT_FALSE(opaque(x, y)) << "corner " << x << "," << y << " is not transparent";
    bool black = false, yellow = false, redHub = false;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (!opaque(x, y)) continue;
            DWORD c = colour(x, y);
            black |= c == 0x000000;
            yellow |= c == 0xFFFF00 || c == 0x808000;
            bool red = c == 0xFF0000 || c == 0x800000;
            if (red && x >= 12 && x < 20 && y >= 12 && y < 20) redHub = true;
        }
    EXPECT_TRUE(black) << "no black blade pixels";
    EXPECT_TRUE(yellow) << "no yellow tip pixels";
    EXPECT_TRUE(redHub) << "no red hub in the middle";
}

TEST_F(Template, ManifestAsksOnlyForAsInvoker) {
    std::vector<BYTE> bytes;
    ASSERT_TRUE(file.Get(RT_MANIFEST, MAKEINTRESOURCEW(1), ENGLISH_US, &bytes));
    std::string text(bytes.begin(), bytes.end());
    auto has = [&](const char* part) { return text.find(part) != std::string::npos; };
    EXPECT_TRUE(has("<trustInfo")) << text;
    EXPECT_TRUE(has("requestedExecutionLevel")) << text;
    EXPECT_TRUE(has("level=\"asInvoker\"")) << text;
    EXPECT_TRUE(has("uiAccess=\"false\"")) << text;
    EXPECT_FALSE(has("<dependency")) << text;
    EXPECT_FALSE(has("Common-Controls")) << text;
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Dialog base units as the dialog manager derives them from the template's font:
// the average width of the 52 Latin letters and the height of the font, measured
// here with the same face and size on the same (Wine) system. Positions in dialog
// units become pixels as x * width / 4 and y * height / 8.
SIZE BaseUnits(const DialogLayout& layout) {
    HDC dc = GetDC(nullptr);
    int pixels = MulDiv(layout.pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
    HFONT font = CreateFontW(-pixels, 0, 0, 0, layout.weight, layout.italic, FALSE, FALSE,
                             DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, FF_DONTCARE,
                             Utf16(layout.font).c_str());
    HGDIOBJ old = SelectObject(dc, font);
    const wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    GetTextExtentPoint32W(dc, letters, 52, &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

// Compares a live dialog with its table: title, size, and every child window in
// creation order (class, identifier, text, style, position and size in pixels).
void CheckLiveDialog(HWND dialog, const DialogLayout& layout) {
    SCOPED_TRACE(std::string("live window ") + layout.title);
    EXPECT_EQ(TextOf(dialog), layout.title);
    EXPECT_EQ(ClassOf(dialog), "#32770");
    EXPECT_EQ(GetMenu(dialog) != nullptr, layout.menuId != 0);

    SIZE base = BaseUnits(layout);
    auto px = [&](int x) { return MulDiv(x, base.cx, 4); };
    auto py = [&](int y) { return MulDiv(y, base.cy, 8); };
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_TRUE(client.right == px(layout.cx) && client.bottom == py(layout.cy))
        << "client " << client.right << " x " << client.bottom << ", base units " << base.cx
        << " x " << base.cy;

    std::vector<HWND> children = Children(dialog);
    ASSERT_EQ(children.size(), layout.controls.size());
    for (size_t i = 0; i < children.size(); ++i) {
        const ControlLayout& want = layout.controls[i];
        HWND child = children[i];
        SCOPED_TRACE("control #" + std::to_string(i + 1) + ": " + Describe(child));
        EXPECT_EQ(Lower(ClassOf(child)), Lower(ClassName(want.kind)));
        EXPECT_EQ(static_cast<int>(GetWindowLongPtrW(child, GWLP_ID)), want.id);
        if (want.text)
            EXPECT_EQ(TextOf(child), want.text);
        else
            EXPECT_FALSE(TextOf(child).empty());
        // The window styles as created; the dialog manager itself moves the
        // default-button bit to whichever push button has the focus.
        DWORD style = static_cast<DWORD>(StyleOf(child));
        DWORD expected = KindStyle(want.kind);
        if (want.kind == Kind::PushButton) style &= ~DWORD(BS_DEFPUSHBUTTON);
        if (want.kind == Kind::Result) {
            // The dialog manager draws the border of an edit control as a sunken
            // client edge: WS_BORDER becomes WS_EX_CLIENTEDGE.
            expected &= ~DWORD(WS_BORDER);
            EXPECT_TRUE(ExStyleOf(child) & WS_EX_CLIENTEDGE) << "ex style " << Hex(ExStyleOf(child));
        }
        if (ClassName(want.kind) == std::string("ComboBox")) {
            // A combo box hands WS_VSCROLL on to its drop-down list, which shows
            // a scroll bar only when its items need one; the bit is checked in
            // the template.
            expected &= ~DWORD(WS_VSCROLL);
            style &= ~DWORD(WS_VSCROLL);
        }
        EXPECT_EQ(Hex(style), Hex(expected));

        RECT r = ClientRectIn(child, dialog);
        EXPECT_TRUE(r.left == px(want.x) && r.top == py(want.y) && r.right - r.left == px(want.cx))
            << "left " << r.left << " top " << r.top << " width " << r.right - r.left;
        // A combo box window is as high as its edit field; the template height
        // includes the dropped-down list.
        if (ClassName(want.kind) != std::string("ComboBox")) {
            EXPECT_EQ(r.bottom - r.top, py(want.cy));
        }
    }
}

// DS_CENTER: the window is centred in the work area of the screen.
void CheckCentred(HWND window) {
    RECT work{}, rect{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(window, &rect);
    int dx = (rect.left - work.left) - (work.right - rect.right);
    int dy = (rect.top - work.top) - (work.bottom - rect.bottom);
    EXPECT_TRUE(std::abs(dx) <= 1 && std::abs(dy) <= 1)
        << "window " << rect.left << "," << rect.top << "-" << rect.right << "," << rect.bottom
        << " in work area " << work.right << "x" << work.bottom;
}

// The window style holds every bit of has and none of lacks.
void CheckStyle(HWND window, std::initializer_list<DWORD> has, std::initializer_list<DWORD> lacks) {
    DWORD style = static_cast<DWORD>(StyleOf(window));
    for (DWORD bit : has)
        EXPECT_TRUE((style & bit) == bit) << "style " << Hex(style) << " lacks " << Hex(bit);
    for (DWORD bit : lacks)
        EXPECT_FALSE(style & bit) << "style " << Hex(style) << " has " << Hex(bit);
}

using TemplateWindow = MainWindow;

TEST_F(TemplateWindow, MainAsCreated) {
    HWND main = app.Main();
    CheckLiveDialog(main, MainDialog());
    CheckCentred(main);
    CheckStyle(main, {WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_VISIBLE},
               {WS_POPUP, WS_CHILD, WS_THICKFRAME});
    EXPECT_TRUE(ExStyleOf(main) & WS_EX_DLGMODALFRAME) << Hex(ExStyleOf(main));
    EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);
}

TEST_F(TemplateWindow, HelpAsCreated) {
    HWND help = app.PostCommandOpening(ID_MENU_HELP, HelpDialog().title);
    ASSERT_TRUE(help) << "no help window";
    CheckLiveDialog(help, HelpDialog());
    CheckCentred(help);
    CheckStyle(help, {WS_POPUP, WS_CAPTION, WS_SYSMENU},
               {WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_THICKFRAME});
    EXPECT_TRUE(ExStyleOf(help) & WS_EX_DLGMODALFRAME) << Hex(ExStyleOf(help));
    EXPECT_EQ(GetWindow(help, GW_OWNER), nullptr) << "the help window has an owner";
}

TEST_F(TemplateWindow, AboutAsCreated) {
    HWND about = app.PostCommandOpening(ID_MENU_ABOUT, AboutDialog().title);
    ASSERT_TRUE(about) << "no about window";
    CheckLiveDialog(about, AboutDialog());
    CheckCentred(about);
    CheckStyle(about, {WS_CAPTION}, {WS_SYSMENU, WS_POPUP, WS_THICKFRAME});
    EXPECT_FALSE(ExStyleOf(about) & WS_EX_DLGMODALFRAME) << Hex(ExStyleOf(about));
    EXPECT_EQ(GetWindow(about, GW_OWNER), app.Main()) << "owner " << Describe(GetWindow(about, GW_OWNER));
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// The windows made here from the templates only need to exist.
INT_PTR CALLBACK NoHandling(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The text of a label wrapped as a static control of its style draws it, in the
// font the label has: the size it takes beside the label's own.
struct Fit {
    std::string text;
    SIZE needed{};
    SIZE label{};
    bool Fits() const { return needed.cx <= label.cx && needed.cy <= label.cy; }
};

void PrintTo(const Fit& fit, std::ostream* out) {
    *out << '"' << fit.text << "\" needs " << fit.needed.cx << " x " << fit.needed.cy
         << " pixels, the label has " << fit.label.cx << " x " << fit.label.cy;
}

// Measures a label of a window of this process. Fails, naming the call, when
// the text cannot be measured: a label not measured would keep a needed size of
// its own width and 0 pixels high, and fit whatever its text.
testing::AssertionResult Measure(HWND label, Fit* fit) {
    std::vector<wchar_t> text(GetWindowTextLengthW(label) + 1);
    GetWindowTextW(label, text.data(), static_cast<int>(text.size()));
    fit->text = Utf8(Utf16View(text.data()));
    RECT client{};
    GetClientRect(label, &client);
    fit->label = SIZE{client.right, client.bottom};

    HDC dc = GetDC(label);
    if (!dc) return testing::AssertionFailure() << "GetDC failed for " << Describe(label);
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font);
    UINT format = DT_CALCRECT | DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK;
    if (GetWindowLongW(label, GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
    RECT needed{0, 0, client.right, 0};
    // DrawTextW answers the height of the text, 0 when it fails; Wine's, given a
    // device context it cannot use, answers 1 and an empty rectangle. So a text
    // that is not empty must also take some room.
    const int height = old ? DrawTextW(dc, text.data(), -1, &needed, format) : 0;
    if (old) SelectObject(dc, old);
    ReleaseDC(label, dc);
    if (!old)
        return testing::AssertionFailure() << "SelectObject failed for the font of "
                                           << Describe(label)
                                           << (font ? "" : " (WM_GETFONT answered none)");
    if (!height || (!fit->text.empty() && (needed.right <= 0 || needed.bottom <= 0)))
        return testing::AssertionFailure()
               << "DrawTextW failed to measure the text of " << Describe(label) << ": it answered "
               << height << " and " << needed.right << " x " << needed.bottom << " pixels";
    fit->needed = SIZE{needed.right, needed.bottom};
    return testing::AssertionSuccess();
}

// Every label of the three windows shows its whole text: measured in the font
// the window system really gives the label, the text wrapped as a static
// control wraps it must fit inside the label, which otherwise cuts off what
// does not fit with nothing to say so (a word wrapped onto a second line that
// the label's height hides, as Wine 10 did with the prefix's fonts of Wine 8).
// Each window is made here from the program file's own template by the window
// system that makes the program's windows, so its labels get the same font:
// the live windows above have the base units of that font.
class TextFit : public Template, public testing::WithParamInterface<DialogCase> {};

TEST_P(TextFit, EveryLabelShowsItsWholeText) {
    std::vector<BYTE> bytes;
    const DialogLayout& layout = GetParam().layout();
    ASSERT_TRUE(file.Get(RT_DIALOG, MAKEINTRESOURCEW(layout.resourceId), CHINESE, &bytes));
    HWND dialog = CreateDialogIndirectParamW(
        file.Module(), reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), nullptr, NoHandling, 0);
    ASSERT_TRUE(dialog) << "cannot make the window of template " << layout.resourceId
                        << ", error " << GetLastError();

    int labels = 0;
    for (HWND child : Children(dialog)) {
        if (ClassOf(child) != "Static") continue;
        ++labels;
        Fit fit;
        const testing::AssertionResult measured = Measure(child, &fit);
        EXPECT_TRUE(measured);
        if (!measured) continue;
        EXPECT_TRUE(fit.Fits()) << testing::PrintToString(fit);
    }
    DestroyWindow(dialog);
    EXPECT_GT(labels, 0) << "the window has no label";
}

INSTANTIATE_TEST_SUITE_P(, TextFit, testing::ValuesIn(DIALOGS), CaseName<DialogCase>);

}  // namespace
}  // namespace e2e
