// A program that imports a function the oldest supported Windows lacks:
// GetTickCount64, in KERNEL32 from Windows Vista on. The import check must
// refuse it by name, whichever toolchain built it.
#define _WIN32_WINNT 0x0600
#include <windows.h>

int main() {
    return GetTickCount64() == 0 ? 1 : 0;
}
