#include "base/exception.h"
#include "base/object.h"
#include "base/resources.h"
#include "res/fwres.h"

#include <exception>
#include <new>

namespace {
bool g_reporting = false;
unsigned g_reported = 0;

// Marks the box as up for its lifetime, so that a failure under it is not told a second time.
class ReportingMark {
public:
    ReportingMark() { g_reporting = true; }
    ~ReportingMark() { g_reporting = false; }
    ReportingMark(const ReportingMark&) = delete;
    ReportingMark& operator=(const ReportingMark&) = delete;
};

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
    ++g_reported;
    try {
        std::wstring message = MessageForCurrentException();
        TRACE(traceGeneral, 0, "an exception reached an entry point of the framework: %ls\n", message.c_str());
        if (g_reporting)
            return;
        ReportingMark mark;
        HWND top = window && IsWindow(window) ? GetAncestor(window, GA_ROOTOWNER) : nullptr;
        HWND owner = top ? GetLastActivePopup(top) : nullptr;
        MessageBoxW(owner, message.c_str(), AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    } catch (...) {
        // Out of memory even for the message: the system's box needs none of ours. Still one box
        // at a time.
        if (g_reporting)
            return;
        ReportingMark mark;
        MessageBoxW(nullptr, L"Insufficient memory to perform operation.", nullptr, MB_OK | MB_ICONHAND);
    }
}

unsigned AfxReportedExceptionCount() noexcept { return g_reported; }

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
