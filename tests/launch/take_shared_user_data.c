/* Preloaded into a Wine loader: takes the page at 0x7ffe0000, where Wine maps
   the shared user data, before Wine can. Where the process's heap (brk) starts
   below the page, as it does after a loader at a fixed address, the heap is
   grown over it, as the kernel's random placement of the heap now and then
   does by itself; where the heap starts above it (a position-independent
   loader), the page is mapped here. Says on standard error what took the page;
   where something already holds it, as Wine's preloader does, neither can. */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#define SHARED_USER_DATA 0x7ffe0000u
#define PAGE 0x1000u

__attribute__((constructor)) static void take_shared_user_data(void) {
    const uintptr_t heap = (uintptr_t)sbrk(0);
    if (heap < SHARED_USER_DATA) {
        const uintptr_t past = SHARED_USER_DATA + 0x10000u;
        if (sbrk((intptr_t)(past - heap)) != (void *)-1) {
            fprintf(stderr, "take_shared_user_data: taken by the heap, grown from %#lx to %#lx\n",
                    (unsigned long)heap, (unsigned long)past);
            return;
        }
    } else if (mmap((void *)(uintptr_t)SHARED_USER_DATA, PAGE, PROT_READ,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0) != MAP_FAILED) {
        fprintf(stderr, "take_shared_user_data: taken by a mapping, the heap being at %#lx\n",
                (unsigned long)heap);
        return;
    }
    fprintf(stderr, "take_shared_user_data: already held, the heap being at %#lx\n", (unsigned long)heap);
}
