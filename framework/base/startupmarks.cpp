/*
 * Collects named performance-counter readings in one static record and appends them to a file as
 * milliseconds since the process was created. The first mark fixes the time origin, and later ones
 * only add to the list. Writing closes the record for good, after which marks and further writes
 * return at once.
 */
#include "base/startupmarks.h"

#ifdef ZEL_STARTUP_MARKS

#include "base/handles.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
struct Mark {
    std::string step;
    LARGE_INTEGER at;
};

struct Marks {
    std::vector<Mark> list;
    bool written = false;
    // Where the process's life began, as a counter value: the creation time's distance from now,
    // taken away from the counter when the first mark is made.
    LONGLONG creationTicks = 0;
    LONGLONG ticksPerSecond = 0;
};

Marks& TheMarks() {
    static Marks marks;
    return marks;
}

// Wall clock and counter are read together so that the process's age can be turned into ticks. An
// age of 2,500,000 units is 0.25 s; at 10,000,000 ticks a second the origin lies 2,500,000 ticks
// before now. If the process times can't be read, the origin stays at now.
void Begin(Marks& marks) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    FILETIME wallNow, creation, exit, kernel, user;
    GetSystemTimePreciseAsFileTime(&wallNow);
    marks.ticksPerSecond = frequency.QuadPart;
    marks.creationTicks = now.QuadPart;
    if (GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) {
        ULARGE_INTEGER a{{wallNow.dwLowDateTime, wallNow.dwHighDateTime}};
        ULARGE_INTEGER b{{creation.dwLowDateTime, creation.dwHighDateTime}};
        double seconds = static_cast<double>(a.QuadPart - b.QuadPart) / 1e7; // 100 ns units
        marks.creationTicks -= static_cast<LONGLONG>(seconds * static_cast<double>(frequency.QuadPart));
    }
}
} // namespace

void AfxStartupMark(const char* step) {
    Marks& marks = TheMarks();
    if (marks.written)
        return;
    // Zero ticks per second means no mark has been made yet. The origin must be set before this
    // mark's own reading, or the first mark could come out negative.
    if (marks.ticksPerSecond == 0)
        Begin(marks);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    marks.list.push_back(Mark{step, now});
}

void AfxStartupMarkMessage(const char* windowKind, UINT message) {
    const char* name = message == WM_PAINT        ? "paint"
                       : message == WM_NCPAINT    ? "ncpaint"
                       : message == WM_ERASEBKGND ? "erase"
                       : message == WM_SIZE       ? "size"
                                                  : nullptr;
    // Checking here too spares building the step's text for each message once the marks are
    // written.
    if (!name || TheMarks().written)
        return;
    AfxStartupMark((std::string(name) + " " + windowKind).c_str());
}

void AfxWriteStartupMarks() {
    Marks& marks = TheMarks();
    if (marks.written)
        return;
    // Set before anything can fail, so a missing variable or an unopenable file also ends the
    // recording.
    marks.written = true;
    wchar_t path[MAX_PATH] = L"";
    if (!GetEnvironmentVariableW(L"ZEL_STARTUP_MARKS", path, MAX_PATH) || !path[0])
        return;
    // Append access puts each write at the file's end, which keeps earlier runs.
    UniqueFile file(CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    // Each run starts with the program that made it, so that several builds can share the file.
    wchar_t program[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::string text = "# ";
    for (const wchar_t* c = program; *c; ++c)
        text += static_cast<char>(*c < 128 ? *c : '?');
    text += "\n";
    for (const Mark& mark : marks.list) {
        char line[160];
        // A mark 5,000,000 ticks after the origin, at 10,000,000 a second, gives 500.00.
        double ms = static_cast<double>(mark.at.QuadPart - marks.creationTicks) * 1000.0 /
                    static_cast<double>(marks.ticksPerSecond);
        std::snprintf(line, sizeof line, "%.2f %s\n", ms, mark.step.c_str());
        text += line;
    }
    text += "--\n";
    DWORD written = 0;
    WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    marks.list.clear();
}

#endif
