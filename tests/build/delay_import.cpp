// A program that delay-loads a function: USER32.dll's wsprintfW, through the
// delay-load import library dlltool makes from delay_import.def. The function
// is not in the list, and the ordinary import table does not hold it: the
// import check must find it all the same and refuse it by name.
#include <windows.h>

int main() {
    wchar_t text[16];
    return wsprintfW(text, L"%d", 7) == 1 ? 0 : 1;
}
