// Owners for Win32 handles: each closes its handle exactly once, when it goes out of scope.
#pragma once

#include <windows.h>
#include <cstdint>
#include <utility>

// InvalidValue is the handle value that means "none" (0, or -1 for file handles).
template <class Handle, auto Close, std::intptr_t InvalidValue = 0> class UniqueHandle {
    static Handle Invalid() { return reinterpret_cast<Handle>(InvalidValue); }

public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : m_handle(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle get() const { return m_handle; }
    explicit operator bool() const { return m_handle != Invalid(); }
    Handle release() { return std::exchange(m_handle, Invalid()); }
    void reset(Handle handle = Invalid()) {
        if (m_handle != Invalid())
            Close(m_handle);
        m_handle = handle;
    }

private:
    Handle m_handle = Invalid();
};

inline void CloseKernelHandle(HANDLE h) { CloseHandle(h); }
inline void CloseRegistryKey(HKEY h) { RegCloseKey(h); }
inline void CloseGdiObject(HGDIOBJ h) { DeleteObject(h); }
inline void CloseMenu(HMENU h) { DestroyMenu(h); }
inline void CloseMemoryDC(HDC h) { DeleteDC(h); }
inline void CloseLibrary(HMODULE h) { FreeLibrary(h); }
inline void CloseFindHandle(HANDLE h) { FindClose(h); }
inline void CloseGlobal(HGLOBAL h) { GlobalFree(h); }

using UniqueFile = UniqueHandle<HANDLE, CloseKernelHandle, -1>;
using UniqueKernelHandle = UniqueHandle<HANDLE, CloseKernelHandle>;
using UniqueRegKey = UniqueHandle<HKEY, CloseRegistryKey>;
using UniqueBitmap = UniqueHandle<HBITMAP, CloseGdiObject>;
using UniqueFont = UniqueHandle<HFONT, CloseGdiObject>;
using UniqueBrush = UniqueHandle<HBRUSH, CloseGdiObject>;
using UniqueMenu = UniqueHandle<HMENU, CloseMenu>;
using UniqueMemoryDC = UniqueHandle<HDC, CloseMemoryDC>;
using UniqueLibrary = UniqueHandle<HMODULE, CloseLibrary>;
using UniqueGlobal = UniqueHandle<HGLOBAL, CloseGlobal>;

// Selects a GDI object into a device context and puts the previous one back on scope exit.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (m_previous)
            SelectObject(m_dc, m_previous);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// A device context of a window, released on scope exit: GetDC gives the client area's, GetWindowDC
// the whole window's, frame included.
template <auto GetContext> class ReleasedDC {
public:
    explicit ReleasedDC(HWND hwnd) : m_hwnd(hwnd), m_dc(GetContext(hwnd)) {}
    ~ReleasedDC() {
        if (m_dc)
            ReleaseDC(m_hwnd, m_dc);
    }
    ReleasedDC(const ReleasedDC&) = delete;
    ReleasedDC& operator=(const ReleasedDC&) = delete;
    HDC get() const { return m_dc; }

private:
    HWND m_hwnd;
    HDC m_dc;
};

using WindowDC = ReleasedDC<GetDC>;
using NonClientDC = ReleasedDC<GetWindowDC>;

// A window's paint: BeginPaint on construction, EndPaint on scope exit, also when the drawing
// throws (the paint's device context would stay taken otherwise).
class PaintDC {
public:
    explicit PaintDC(HWND hwnd) : m_hwnd(hwnd), m_dc(BeginPaint(hwnd, &m_paint)) {}
    ~PaintDC() {
        if (m_dc)
            EndPaint(m_hwnd, &m_paint);
    }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    HDC get() const { return m_dc; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_paint{};
    HDC m_dc;
};

// A device context's state (clipping, mapping, selected objects) saved, and put back on scope
// exit.
class SavedDCState {
public:
    explicit SavedDCState(HDC dc) : m_dc(dc), m_saved(SaveDC(dc)) {}
    SavedDCState(const SavedDCState&) = delete;
    SavedDCState& operator=(const SavedDCState&) = delete;
    // False when the state could not be saved: then nothing will be put back either.
    explicit operator bool() const { return m_saved != 0; }
    ~SavedDCState() {
        if (m_saved)
            RestoreDC(m_dc, m_saved);
    }

private:
    HDC m_dc;
    int m_saved;
};

// The mouse captured for a window, released on scope exit unless another window took it since.
class MouseCapture {
public:
    explicit MouseCapture(HWND window) : m_window(window) { SetCapture(window); }
    ~MouseCapture() {
        if (GetCapture() == m_window)
            ReleaseCapture();
    }
    MouseCapture(const MouseCapture&) = delete;
    MouseCapture& operator=(const MouseCapture&) = delete;

private:
    HWND m_window;
};

// A value set for a time, and put back as it was on scope exit.
template <class T> class RestoredValue {
public:
    RestoredValue(T& value, T during) : m_value(value), m_before(std::exchange(value, during)) {}
    ~RestoredValue() { m_value = m_before; }
    RestoredValue(const RestoredValue&) = delete;
    RestoredValue& operator=(const RestoredValue&) = delete;
    const T& Before() const { return m_before; }

private:
    T& m_value;
    T m_before;
};
