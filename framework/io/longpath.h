// Path forms: full paths, and the extended-length form (\\?\) that reaches paths of MAX_PATH
// characters or more. The system takes an extended-length path verbatim, without making it
// full or turning '/' into '\', so only full paths are ever converted.
#pragma once

#include <string>

// True for either of the characters that separate a path's parts.
inline bool IsPathSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The longest path the system handles, in characters, terminator included.
inline constexpr std::size_t kMaxLongPath = 32767;

// The full path of `path` (GetFullPathNameW), or an empty string when it has none.
std::wstring FullPath(const std::wstring& path);
// The full path of `path`, or `path` as it is when it has none: the name a document keeps.
std::wstring FullPathOrAsGiven(const std::wstring& path);

// `path` itself when its full path is shorter than MAX_PATH, else that full path in the
// extended-length form: \\?\C:\... or \\?\UNC\server\share\...
std::wstring ExtendedLengthPath(const std::wstring& path);
