// The program's entry point: everything happens in the application object.
#include "base/dpi.h"
#include "application/winapp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR cmdLine, int cmdShow) {
    // Before any window: the program draws at the screen's own density.
    AfxDeclareDpiAwareness();
    return AfxWinMain(instance, previous, cmdLine, cmdShow);
}
