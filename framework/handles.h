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
