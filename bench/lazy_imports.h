// Forced into every source file (-include) of one benchmark build of Zel, never into the
// product: the command line is split without shell32.dll, so that build imports no shell32.
// (The product already loads comdlg32.dll and winspool.drv on first use; the wrappers for them
// below are kept for comparing older builds.) It shows, in the same run, what dropping shell32
// would gain. The framework's sources are not touched.
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
#include <winspool.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zel_bench_lazy {

// The address of an export of a DLL loaded on first use (kept loaded: it is needed again).
inline FARPROC Resolve(const wchar_t* dll, const char* name) {
    HMODULE module = GetModuleHandleW(dll);
    if (!module)
        module = LoadLibraryW(dll);
    return module ? GetProcAddress(module, name) : nullptr;
}

template <typename Fn> Fn Get(const wchar_t* dll, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(Resolve(dll, name)));
}

inline BOOL WINAPI EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                                 LPDWORD returned) {
    static const auto fn = Get<decltype(&::EnumPrintersW)>(L"winspool.drv", "EnumPrintersW");
    if (!fn) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    return fn(flags, name, level, buffer, size, needed, returned);
}

inline BOOL WINAPI PrintDlgW(LPPRINTDLGW dialog) {
    static const auto fn = Get<decltype(&::PrintDlgW)>(L"comdlg32.dll", "PrintDlgW");
    return fn ? fn(dialog) : FALSE;
}

inline BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) {
    static const auto fn = Get<decltype(&::GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    return fn ? fn(ofn) : FALSE;
}

inline BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn) {
    static const auto fn = Get<decltype(&::GetSaveFileNameW)>(L"comdlg32.dll", "GetSaveFileNameW");
    return fn ? fn(ofn) : FALSE;
}

// Used when a document gets its path: answers like the real one for plain file names, so
// that opening a file does not load the dialog library either.
inline short WINAPI GetFileTitleW(LPCWSTR path, LPWSTR title, WORD size) {
    const wchar_t* name = path;
    for (const wchar_t* at = path; *at; ++at)
        if (*at == L'\\' || *at == L'/' || *at == L':')
            name = at + 1;
    size_t length = lstrlenW(name);
    if (!*name)
        return -1;
    if (length + 1 > size)
        return static_cast<short>(length + 1);
    lstrcpynW(title, name, size);
    return 0;
}

// Splits a command line as shell32's CommandLineToArgvW does: the program name ends at its
// closing quote or the first blank; then 2n backslashes and a quote give n backslashes and
// open or close a quoted part, 2n+1 give n and a quote, other backslashes are kept, and "" in
// a quoted part is a quote that ends the quoted part. One LocalAlloc block, freed with
// LocalFree by the caller.
inline LPWSTR* WINAPI CommandLineToArgvW(LPCWSTR line, int* count) {
    std::vector<std::wstring> args;
    if (!line || !*line) {
        wchar_t path[MAX_PATH] = L"";
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        args.emplace_back(path);
    } else {
        const wchar_t* at = line;
        std::wstring name;
        if (*at == L'"') {
            for (++at; *at && *at != L'"'; ++at)
                name.push_back(*at);
            if (*at)
                ++at;
        } else {
            for (; *at && *at != L' ' && *at != L'\t'; ++at)
                name.push_back(*at);
        }
        args.push_back(name);
        for (;;) {
            while (*at == L' ' || *at == L'\t')
                ++at;
            if (!*at)
                break;
            std::wstring arg;
            bool quoted = false;
            while (*at && (quoted || (*at != L' ' && *at != L'\t'))) {
                if (*at == L'\\') {
                    size_t slashes = 0;
                    while (*at == L'\\') {
                        ++slashes;
                        ++at;
                    }
                    if (*at == L'"') {
                        arg.append(slashes / 2, L'\\');
                        if (slashes % 2) {
                            arg.push_back(L'"');
                            ++at;
                        }
                    } else {
                        arg.append(slashes, L'\\');
                    }
                } else if (*at == L'"') {
                    ++at;
                    if (quoted && *at == L'"') {
                        arg.push_back(L'"');
                        ++at;
                        quoted = false;
                    } else {
                        quoted = !quoted;
                    }
                } else {
                    arg.push_back(*at++);
                }
            }
            args.push_back(arg);
        }
    }
    size_t chars = 0;
    for (const std::wstring& arg : args)
        chars += arg.size() + 1;
    size_t pointers = (args.size() + 1) * sizeof(LPWSTR);
    auto* block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, pointers + chars * sizeof(wchar_t)));
    if (!block)
        return nullptr;
    auto* argv = reinterpret_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<wchar_t*>(block + pointers);
    for (size_t i = 0; i < args.size(); ++i) {
        argv[i] = text;
        text = std::copy(args[i].begin(), args[i].end(), text);
        *text++ = L'\0';
    }
    argv[args.size()] = nullptr;
    if (count)
        *count = static_cast<int>(args.size());
    return argv;
}

} // namespace zel_bench_lazy

#define CommandLineToArgvW zel_bench_lazy::CommandLineToArgvW
