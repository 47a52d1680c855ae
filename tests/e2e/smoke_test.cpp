// The program starts with its fixed lists filled and nothing selected, and ends
// with exit code 0 after the exit question is answered Yes.
#include "e2e.h"

namespace e2e {
namespace {

using Items = std::vector<std::wstring>;

TEST(Smoke, StartsWithFixedListsAndExitsWithCodeZero) {
    App app;
    ASSERT_TRUE(Start(app));

    EXPECT_EQ(app.Items(IDC_UNIT), (Items{L"公制", L"英制"}));
    EXPECT_EQ(app.Items(IDC_BLADES), (Items{L"2", L"3", L"4"}));
    EXPECT_EQ(app.Items(IDC_CELLS), (Items{L"1", L"2", L"3", L"4", L"5", L"6"}));
    for (int id : {IDC_UNIT, IDC_BLADES, IDC_CELLS}) EXPECT_EQ(app.Selected(id), -1) << "list " << id;

    PostMessageW(app.Main(), WM_CLOSE, 0, 0);
    MessageBoxInfo box;
    ASSERT_TRUE(AnswerBox(app, &box, IDYES));
    EXPECT_EQ(box.title, L"Warnning") << Describe(box);
    EXPECT_EQ(box.text, L"真的要退出？") << Describe(box);

    DWORD code = 1234;
    ASSERT_TRUE(app.WaitExit(&code)) << "the program did not end after Yes";
    EXPECT_EQ(code, 0ul);
}

}  // namespace
}  // namespace e2e
