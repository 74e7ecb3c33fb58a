/*
 * Moves a document's bytes to and from a file on disk or in memory, and turns system error codes
 * into exceptions that carry a cause and the file's name. Opening a disk file reports failure by
 * its result, while reading, writing, flushing and closing one throw. An archive adds only checks
 * of its direction and state, then hands the call to its file.
 */
#include "io/archive.h"
#include "base/resources.h"
#include "res/fwres.h"

#include <algorithm>

// Many system codes share one cause, since the cause picks the message; the exact code is kept
// beside it in the exception.
CFileException::Cause CFileException::OsErrorToCause(LONG osError) {
    switch (osError) {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_NETWORK_ACCESS_DENIED:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
        return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_CANNOT_MAKE:
        return directoryFull;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
        return hardIO;
    default:
        return generic;
    }
}

std::wstring CFileException::GetErrorMessage() const {
    // The messages are numbered in the order of the Cause enum, so the two must change together.
    // fileNotFound is 2 and generic 1, which gives AFX_IDP_FILE_GENERIC + 1; `none` takes the
    // generic text.
    UINT id = AFX_IDP_FILE_GENERIC + static_cast<UINT>(m_cause == none ? generic : m_cause) - generic;
    return AfxFormatString1(id, m_strFileName.c_str());
}

BOOL CFile::Open(const wchar_t* path, UINT flags, CFileException* error) {
    // A file still open from before is closed first, and the new name is kept even when opening
    // fails, so that errors can name it.
    m_file.reset();
    m_strFileName = path ? path : L"";
    DWORD access = 0;
    switch (flags & 3) {
    case modeRead:
        access = GENERIC_READ;
        break;
    case modeWrite:
        access = GENERIC_WRITE;
        break;
    default:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    }
    DWORD share = 0;
    // Sharing is a number within these bits, not a set of flags: shareDenyRead (0x30) contains the
    // bits of shareExclusive and shareDenyWrite, so it must be compared whole. No sharing flag
    // means exclusive.
    switch (flags & 0x70) {
    case shareDenyWrite:
        share = FILE_SHARE_READ;
        break;
    case shareDenyRead:
        share = FILE_SHARE_WRITE;
        break;
    case shareDenyNone:
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    default:
        share = 0;
        break; // exclusive
    }
    // modeCreate empties a file that exists; without it a missing file is an error, even for
    // writing.
    DWORD disposition = (flags & modeCreate) ? CREATE_ALWAYS : OPEN_EXISTING;
    HANDLE handle =
        CreateFileW(m_strFileName.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Fetched before any other call, which could overwrite the thread's last error.
        LONG osError = static_cast<LONG>(GetLastError());
        if (error)
            *error = CFileException(CFileException::OsErrorToCause(osError), osError, m_strFileName);
        return FALSE;
    }
    m_file.reset(handle);
    return TRUE;
}

void CFile::ThrowOsError(LONG osError) const {
    throw CFileException(CFileException::OsErrorToCause(osError), osError, m_strFileName);
}

void CFile::Write(const void* data, UINT count) {
    if (count == 0)
        return;
    DWORD written = 0;
    if (!WriteFile(m_file.get(), data, count, &written, nullptr))
        ThrowOsError(static_cast<LONG>(GetLastError()));
    // A write can succeed and still store less than was asked; that is reported as a full disk.
    if (written != count)
        ThrowOsError(ERROR_DISK_FULL);
}

UINT CFile::Read(void* data, UINT count) {
    if (count == 0)
        return 0;
    DWORD read = 0;
    if (!ReadFile(m_file.get(), data, count, &read, nullptr))
        ThrowOsError(static_cast<LONG>(GetLastError()));
    // Fewer bytes than asked for, or 0 at the end of the file, is no error here, so the caller
    // must look at the count.
    return read;
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_file.get(), &size))
        ThrowOsError(static_cast<LONG>(GetLastError()));
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::Flush() {
    if (m_file && !FlushFileBuffers(m_file.get()))
        ThrowOsError(static_cast<LONG>(GetLastError()));
}

void CFile::Close() {
    if (!m_file)
        return; // closed already, or never opened
    // The handle is given up before the result is known, so a failed close throws without the
    // destructor closing it again.
    if (!CloseHandle(m_file.release()))
        ThrowOsError(static_cast<LONG>(GetLastError()));
}

void CFile::Abort() { m_file.reset(); }

void CMemFile::Write(const void* data, UINT count) {
    const auto* bytes = static_cast<const BYTE*>(data);
    // Writing adds at the end wherever the reading position stands, so SeekToBegin is needed only
    // to read again from the start.
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

UINT CMemFile::Read(void* data, UINT count) {
    // The position never passes the end, so this cannot wrap around. With 10 bytes held and 8
    // read, a request for 5 gets 2 and the next one 0.
    std::size_t available = m_bytes.size() - m_position;
    UINT read = count < available ? count : static_cast<UINT>(available);
    std::copy_n(m_bytes.data() + m_position, read, static_cast<BYTE*>(data));
    m_position += read;
    return read;
}

void CArchive::Write(const void* data, UINT count) {
    ASSERT(!m_closed && IsStoring());
    m_pFile->Write(data, count);
}

UINT CArchive::Read(void* data, UINT count) {
    ASSERT(!m_closed && IsLoading());
    return m_pFile->Read(data, count);
}

// There is no buffer to empty, as each write has already gone to the file; only the flag behind
// the Debug checks changes.
void CArchive::Close() { m_closed = true; }
