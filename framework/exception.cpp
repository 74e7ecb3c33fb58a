/*
 * Turns an exception caught at an entry point into a message box for the user, and gives the
 * window message that failed a result that keeps the failure from repeating.
 */
#include "exception.h"
#include "object.h"
#include "resources.h"
#include "res/fwres.h"

#include <exception>
#include <new>

namespace {
bool g_reporting = false;

// Throws the current exception again to sort it by type, so it may run only while a catch block is
// handling one; with none, `throw` ends the program.
std::wstring MessageForCurrentException() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return AfxLoadString(AFX_IDP_FAILED_MEMORY_ALLOC);
    } catch (const CException& failure) {
        std::wstring message = failure.GetErrorMessage();
        return message.empty() ? AfxLoadString(AFX_IDP_INTERNAL_FAILURE) : message;
    } catch (...) {
        return AfxLoadString(AFX_IDP_INTERNAL_FAILURE);
    }
}
} // namespace

void AfxReportCurrentException(HWND window) noexcept {
    try {
        std::wstring message = MessageForCurrentException();
        TRACE(traceGeneral, 0, "an exception reached an entry point of the framework: %ls\n", message.c_str());
        // The message box runs a message loop of its own, so a further exception can arrive while
        // it is open; that one is traced but opens no second box.
        if (g_reporting)
            return;
        g_reporting = true;
        HWND top = window && IsWindow(window) ? GetAncestor(window, GA_ROOTOWNER) : nullptr;
        HWND owner = top ? GetLastActivePopup(top) : nullptr;
        MessageBoxW(owner, message.c_str(), AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
        g_reporting = false;
    } catch (...) {
        // Out of memory even for the message: the system's box needs none of ours.
        MessageBoxW(nullptr, L"Insufficient memory to perform operation.", nullptr, MB_OK | MB_ICONHAND);
        g_reporting = false;
    }
}

// FALSE and -1 make the window's creation fail. A paint area left invalid would bring WM_PAINT
// straight back, and a running timer would fail again at its next tick.
LRESULT AfxResultAfterException(HWND window, UINT message, WPARAM wParam) noexcept {
    switch (message) {
    case WM_NCCREATE:
        return FALSE;
    case WM_CREATE:
        return -1;
    case WM_PAINT:
        ValidateRect(window, nullptr);
        return 0;
    case WM_TIMER:
        KillTimer(window, wParam);
        return 0;
    default:
        return 0;
    }
}
