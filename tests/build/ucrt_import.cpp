// A program on the universal C runtime: linked with the toolchain's libucrt.a,
// its C functions come from the api-ms-win-crt-* DLLs, which no Windows before
// 10 has. The import check must refuse those DLLs by name.
#include <cstddef>

// In api-ms-win-crt-heap-l1-1-0.dll and in no import library of msvcrt.dll:
// this import comes from the universal C runtime whatever the link order.
extern "C" std::size_t __cdecl _aligned_msize(void* block, std::size_t alignment, std::size_t offset);

int main() {
    return _aligned_msize(nullptr, 16, 0) == 0 ? 0 : 1;
}
