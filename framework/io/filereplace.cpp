#include "io/filereplace.h"
#include "base/handles.h"
#include "io/longpath.h"

#include <cwchar>

namespace {
// What an existing target passes on to the file that replaces it. Read-only targets are
// refused, and the others cannot be set by SetFileAttributesW.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Wine 8's ReplaceFileW drops the replaced file's attributes: they are set on the new file
// first (Windows' own ReplaceFileW would set the same ones).
bool TakeAttributes(const std::wstring& from, const std::wstring& to) {
    DWORD attributes = GetFileAttributesW(from.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    attributes &= kKeptAttributes;
    return SetFileAttributesW(to.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL) != FALSE;
}

// How file systems without ReplaceFileW's operation refuse it, having moved nothing: local
// drivers that lack the request answer ERROR_INVALID_FUNCTION, network redirectors and servers
// ERROR_NOT_SUPPORTED, systems without the call ERROR_CALL_NOT_IMPLEMENTED, and redirectors that
// do not know the request's flags ERROR_INVALID_PARAMETER (ours are fixed and valid, and the
// paths were checked by Prepare). Errors that say something else failed are not in the list.
bool RefusesReplaceFile(DWORD error) {
    switch (error) {
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
    case ERROR_INVALID_PARAMETER:
        return true;
    default:
        return false;
    }
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Why the system cannot open the file for replacing it (0 when it can): what a direct write
// would be told, such as a sharing violation when another program holds it.
DWORD WhyNotReplaceable(const std::wstring& path) {
    UniqueFile probe(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe ? 0 : GetLastError();
}
} // namespace

FileReplacement::FileReplacement(const std::wstring& target) {
    std::wstring full = FullPathOrAsGiven(target);
    m_target = ExtendedLengthPath(full);
    m_folderShown = full.substr(0, full.find_last_of(L'\\') + 1);
}

FileReplacement::~FileReplacement() {
    if (!m_temporary.empty())
        DeleteFileW(m_temporary.c_str());
    if (!m_aside.empty())
        DeleteFileW(m_aside.c_str());
}

void FileReplacement::DeleteNow(std::wstring& path) {
    if (DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
        path.clear();
}

bool FileReplacement::Fail(DWORD error) {
    m_error = error ? error : ERROR_GEN_FAILURE;
    return false;
}

bool FileReplacement::KeepAside(const std::wstring& aside, DWORD error) {
    m_kept = m_folderShown + aside.substr(aside.find_last_of(L'\\') + 1);
    return Fail(error);
}

bool FileReplacement::Prepare() {
    DWORD attributes = GetFileAttributesW(m_target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            return Fail(error);
    } else {
        // Checked by attribute too: under Wine run as root, the open below succeeds on both.
        if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
            return Fail(ERROR_ACCESS_DENIED);
        if (DWORD error = WhyNotReplaceable(m_target))
            return Fail(error);
        m_targetExists = true;
    }
    m_temporary = CreateTemporaryFile();
    return !m_temporary.empty();
}

std::wstring FileReplacement::CreateTemporaryFile() {
    std::size_t slash = m_target.find_last_of(L'\\');
    if (slash == std::wstring::npos) {
        Fail(ERROR_BAD_PATHNAME);
        return {};
    }
    // A name of 12 characters, shorter than most a folder already holds; the extended-length
    // form lifts MAX_PATH, so any folder that holds the target holds this name too.
    std::wstring folder = m_target.substr(0, slash + 1);
    unsigned seed = GetTickCount() ^ (GetCurrentProcessId() << 8);
    for (unsigned attempt = 0; attempt < 64; ++attempt) {
        wchar_t name[16];
        std::swprintf(name, std::size(name), L"~zel%04X.tmp", (seed + attempt * 7919u) & 0xFFFFu);
        std::wstring path = ExtendedLengthPath(folder + name);
        UniqueFile file(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file)
            return path;
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            Fail(error);
            return {};
        }
    }
    Fail(ERROR_FILE_EXISTS);
    return {};
}

bool FileReplacement::Commit() { return Commit(Method::replaceFile); }

bool FileReplacement::CommitByMoving() { return Commit(Method::moves); }

bool FileReplacement::Commit(Method method) {
    if (m_temporary.empty())
        return Fail(ERROR_INVALID_FUNCTION);
    bool placed = true;
    if (m_targetExists)
        placed = Replace(method);
    else if (!MoveFileExW(m_temporary.c_str(), m_target.c_str(), MOVEFILE_WRITE_THROUGH))
        placed = Fail(GetLastError());
    if (!placed) {
        // The new content goes at once, and where that is refused the destructor tries again,
        // once the user has been told: nothing is left beside the target.
        DeleteNow(m_temporary);
        return false;
    }
    m_temporary.clear();
    return true;
}

bool FileReplacement::Replace(Method method) {
    if (!TakeAttributes(m_target, m_temporary))
        return Fail(GetLastError());
    // A free name for the old file while it steps aside. It is found free by making a file,
    // which goes again so that nothing is overwritten there.
    std::wstring backup = CreateTemporaryFile();
    if (backup.empty())
        return false;
    DeleteFileW(backup.c_str());
    if (method == Method::moves)
        return ReplaceByMoving(backup);
    // ReplaceFileW keeps the creation time and security. With a backup name, a replacement
    // that fails half-way leaves the old content under that name, from where it is put back.
    if (ReplaceFileW(m_target.c_str(), m_temporary.c_str(), backup.c_str(), 0, nullptr, nullptr)) {
        m_aside = std::move(backup); // a move: nothing can fail between the replacement and its tidying
        DeleteNow(m_aside);
        return true;
    }
    DWORD error = GetLastError();
    if (RefusesReplaceFile(error) && Exists(m_target) && !Exists(backup))
        return ReplaceByMoving(backup);
    // Stopped half-way (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2), the old file is the backup now: it
    // goes back. Where nothing had moved, there is no backup and the target is in its place, so
    // the move fails and changes nothing. The backup is deleted only once the target is seen in
    // its place: an existence check that fails must not cost the old content.
    if (!MoveFileExW(backup.c_str(), m_target.c_str(), MOVEFILE_WRITE_THROUGH) && !Exists(m_target)) {
        // The old file could not go back: it stays under the backup name, which the user is told.
        if (Exists(backup))
            return KeepAside(backup, error);
        return Fail(error);
    }
    if (error == ERROR_UNABLE_TO_REMOVE_REPLACED) {
        // Nothing moved; the cause is whatever keeps the old file in place.
        if (DWORD cause = WhyNotReplaceable(m_target))
            error = cause;
    }
    DeleteFileW(backup.c_str());
    return Fail(error);
}

bool FileReplacement::ReplaceByMoving(const std::wstring& aside) {
    // The old file steps aside whole, the complete new one takes its name, and only then does
    // the old one go. Renames within a folder are what every file system offers.
    if (!MoveFileExW(m_target.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH))
        return Fail(GetLastError());
    if (!MoveFileExW(m_temporary.c_str(), m_target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        DWORD error = GetLastError();
        // The old file goes back; if even that fails, it stays whole under the aside name.
        if (!MoveFileExW(aside.c_str(), m_target.c_str(), MOVEFILE_WRITE_THROUGH))
            return KeepAside(aside, error);
        return Fail(error);
    }
    m_aside = aside;
    DeleteNow(m_aside);
    return true;
}
