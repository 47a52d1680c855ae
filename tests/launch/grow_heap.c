/* Preloaded into a Wine loader: grows the process's heap (brk) until it ends
   just above the page at 0x7ffe0000 where Wine maps the shared user data, as
   the kernel's random placement of the heap now and then does by itself. Says
   on standard error whether it could; where something already holds the
   addresses on the way, as Wine's preloader does, it cannot. */
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

__attribute__((constructor)) static void grow_heap_over_shared_user_data(void) {
    const uintptr_t shared_user_data = 0x7ffe0000u;
    const uintptr_t past_it = shared_user_data + 0x10000u;
    const uintptr_t end = (uintptr_t)sbrk(0);
    if (end < shared_user_data && sbrk((intptr_t)(past_it - end)) != (void *)-1)
        fprintf(stderr, "grow_heap: heap grown over 0x7ffe0000, from %#lx to %#lx\n",
                (unsigned long)end, (unsigned long)past_it);
    else
        fprintf(stderr, "grow_heap: heap at %#lx, not grown over 0x7ffe0000\n", (unsigned long)end);
}
