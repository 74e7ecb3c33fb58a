// A program that crashes: its test passes only when the crash fails the run, as a crash in any
// test program must.
#include <cstdio>

int main() {
    std::puts("crash_probe: writing through a null pointer");
    std::fflush(stdout);
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
