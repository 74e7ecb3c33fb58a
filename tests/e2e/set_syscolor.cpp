// Sets one system colour from a process of its own, as a control panel would: the colour test
// watches the change from other processes, Zel's and its own.
// Usage: zel_set_syscolor ELEMENT COLORREF   (ELEMENT a COLOR_* number, COLORREF in hex, 0x00BBGGRR)
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    INT element = std::atoi(argv[1]);
    COLORREF colour = std::strtoul(argv[2], nullptr, 16);
    return SetSysColors(1, &element, &colour) ? 0 : 1;
}
