// Exceptions that reach the framework's entry points: a window procedure, a dialog procedure,
// start-up and the message loop. None may unwind further: the 32-bit build's unwinder cannot
// pass through the system's frames between our procedures, so the program would end. Each is
// caught where it enters, told to the user, and the program carries on.
#pragma once

#include <windows.h>

#include <string>

// The base of the framework's own exceptions: each can say what went wrong in the user's words.
class CException {
public:
    virtual ~CException() = default;
    // The message for the user; empty where the exception has none of its own.
    virtual std::wstring GetErrorMessage() const = 0;
};

// Tells the user about the exception being handled; call it inside a catch block. Out of
// memory for std::bad_alloc, the exception's own message for a CException, "Internal
// application error." for anything else. The box belongs to the popup last active over
// `window`'s top-level window, so that window cannot be used while the box is up. One box at a
// time: a failure while one is up (a timer, a paint under it) is only traced.
void AfxReportCurrentException(HWND window) noexcept;

// How many failures AfxReportCurrentException has been given so far, shown or only traced: a
// caller that sees a step fail tells the user nothing more when this went up meanwhile.
unsigned AfxReportedExceptionCount() noexcept;

// What a window answers for a message whose handler threw, so that the failure is not repeated
// forever: creation fails, the paint is done, the timer stops. Zero for any other message.
LRESULT AfxResultAfterException(HWND window, UINT message, WPARAM wParam) noexcept;
