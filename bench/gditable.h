// The GDI objects of another process, counted in its GDI handle table.
// GetGuiResources is not implemented under Wine, so the objects are counted in the table the
// process's PEB points to (GdiSharedHandleTable), read with ReadProcessMemory. Where the PEB
// keeps that pointer is fixed per architecture; how an entry is laid out is found by trying
// the known layouts on our own brushes (GdiLayout). measure.exe is built for the architecture
// it measures, so the target's table is laid out as ours.

#pragma once

#include <windows.h>

#include <cstddef>

#ifdef _WIN64
constexpr SIZE_T pebGdiTableOffset = 0xF8;
#else
constexpr SIZE_T pebGdiTableOffset = 0x94;
#endif

struct GdiEntryLayout {
    size_t size;  // bytes per entry
    size_t upper; // the handle's upper 16 bits; bit 7 of this byte marks a stock object
    size_t type;  // non-zero while the entry is in use, cleared when the object is deleted
};

// The entry layout our own table shows: each of a few new brushes sits at the index of its
// handle's low word with its upper word and a type, and the type goes when it is deleted.
// Null when no known layout fits (the counts are then reported as unreadable).
const GdiEntryLayout* GdiLayout();
// In-use, non-stock entries of a process's GDI handle table; -1 when unreadable.
long CountGdiFromHandleTable(HANDLE process);
