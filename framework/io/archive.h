// Files and archives: a CFile owns an open file handle; a CArchive reads or writes a document's
// bytes through it.
#pragma once

#include "base/exception.h"
#include "base/handles.h"
#include "base/object.h"

#include <string>
#include <vector>

class CFileException : public CException {
public:
    enum Cause {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    CFileException() = default;
    CFileException(Cause cause, LONG osError, std::wstring fileName)
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}

    static Cause OsErrorToCause(LONG osError);
    // The framework's message for this cause, with the file's name in place of %1.
    std::wstring GetErrorMessage() const override;

    Cause m_cause = none;
    LONG m_lOsError = 0;
    std::wstring m_strFileName;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        typeBinary = 0x8000,
    };

    CFile() = default;
    virtual ~CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens the file; on failure fills error (when given) and returns false.
    BOOL Open(const wchar_t* path, UINT flags, CFileException* error = nullptr);
    virtual void Write(const void* data, UINT count); // throws CFileException
    virtual UINT Read(void* data, UINT count);        // throws CFileException
    virtual ULONGLONG GetLength() const;
    void Flush();
    void Close(); // throws CFileException when the system reports a failure
    void Abort(); // closes without reporting anything
    bool IsOpen() const { return static_cast<bool>(m_file); }
    const std::wstring& GetFilePath() const { return m_strFileName; }
    [[noreturn]] void ThrowOsError(LONG osError) const;

private:
    UniqueFile m_file;
    std::wstring m_strFileName;
};

// A file in memory, never opened on disk: where a document keeps its contents aside while it
// reads another file (CDocument::OnOpenDocument).
class CMemFile : public CFile {
public:
    void Write(const void* data, UINT count) override;
    UINT Read(void* data, UINT count) override;
    ULONGLONG GetLength() const override { return m_bytes.size(); }
    void SeekToBegin() { m_position = 0; }

private:
    std::vector<BYTE> m_bytes;
    std::size_t m_position = 0;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    CArchive(CFile* file, Mode mode) : m_pFile(file), m_mode(mode) {}
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    ~CArchive() = default;

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }
    void Write(const void* data, UINT count);
    UINT Read(void* data, UINT count);
    // Ends the archive; its file stays open for the caller to close. Nothing is read or written
    // through an ended archive (checked in Debug builds).
    void Close();
    void Abort() { m_closed = true; }
    CFile* GetFile() const { return m_pFile; }

private:
    CFile* m_pFile;
    Mode m_mode;
    bool m_closed = false;
};
