// Time marks along start-up, for the benchmark's own build of Zel (configured with
// -DZEL_STARTUP_MARKS=ON). In every other build a mark is an empty inline function: the product
// carries nothing of this.
//
// The marked build writes, at the first idle moment, one line per mark to the file named by the
// environment variable ZEL_STARTUP_MARKS: a line "# <program path>", then milliseconds since the
// process was created and the step, one line a mark, then "--". Paint and size messages of the
// framework's windows are marked too, with the window's class in the framework, so that the file
// also counts them.
#pragma once

#include <windows.h>

#ifdef ZEL_STARTUP_MARKS
void AfxStartupMark(const char* step);
void AfxStartupMarkMessage(const char* windowKind, UINT message);
void AfxWriteStartupMarks();
#define AFX_STARTUP_MARK_MESSAGE(windowKind, message) AfxStartupMarkMessage(windowKind, message)
#else
inline void AfxStartupMark(const char*) {}
inline void AfxWriteStartupMarks() {}
#define AFX_STARTUP_MARK_MESSAGE(windowKind, message) ((void)0)
#endif
