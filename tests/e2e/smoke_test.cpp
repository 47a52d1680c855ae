// The program starts with its fixed lists filled and nothing selected, and ends
// with exit code 0 after the exit question is answered Yes.
#include "form.h"

namespace e2e {
namespace {

using Items = std::vector<std::string>;
using Smoke = MainWindow;

TEST_F(Smoke, StartsWithFixedListsAndExitsWithCodeZero) {
    EXPECT_EQ(app.Items(IDC_UNIT), (Items{u8"公制", u8"英制"}));
    EXPECT_EQ(app.Items(IDC_BLADES), (Items{"2", "3", "4"}));
    EXPECT_EQ(app.Items(IDC_CELLS), (Items{"1", "2", "3", "4", "5", "6"}));
    for (int id : SELECTION_IDS) EXPECT_EQ(app.Selected(id), LIST_NONE) << "list " << id;

    Post(app.Main(), WM_CLOSE);
    MessageBoxInfo box;
    ASSERT_TRUE(AnswerBox(app, &box, IDYES));
    EXPECT_EQ(BoxOf(box), EXIT_QUESTION) << Describe(box);

    DWORD code = 1234;
    ASSERT_TRUE(app.WaitExit(&code)) << "the program did not end after Yes";
    EXPECT_EQ(code, 0ul);
}

}  // namespace
}  // namespace e2e
