// The program's entry point: everything happens in the application object.
#include "dpi.h"
#include "winapp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR cmdLine, int cmdShow) {
    // Before any window: the program draws at the screen's own density.
    AfxDeclareDpiAwareness();
    return AfxWinMain(instance, previous, cmdLine, cmdShow);
}
