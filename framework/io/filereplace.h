// Writing a file so that a failed write loses nothing: the new content goes into a temporary
// file beside the target, which takes the target's place only once it is complete.
//
//   FileReplacement replacement(L"C:\\docs\\a.zel");
//   if (!replacement.Prepare()) ...            // replacement.Error() says why
//   ... write and close replacement.TemporaryPath() ...
//   if (!replacement.Commit()) ...             // the old file is as it was
//
// A failed Commit removes the temporary file at once, and until Commit succeeds the destructor
// removes it (again, where the first delete was refused); it also removes the old file's copy
// set aside during the replacement where deleting it at once was refused. The old file's copy
// stays only where it could not be put back (KeptAt).
#pragma once

#include <windows.h>

#include <string>

class FileReplacement {
public:
    explicit FileReplacement(const std::wstring& target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Refuses a target that a direct write would refuse (read-only, a folder, held by another
    // program, in a missing folder), then makes an empty temporary file beside it.
    bool Prepare();
    // Where to write the new content (in the extended-length form where the path needs it).
    const std::wstring& TemporaryPath() const { return m_temporary; }
    // Puts the written temporary file in place: an existing target is replaced keeping its
    // attributes, creation time and security (the last two where the file system records them
    // for a file: under Wine, creation time is the inode's change time and security is made up
    // from the Unix mode), a new one is moved into place.
    // Where the file system refuses ReplaceFileW (errors that say it lacks the operation), the
    // same is done by renames, as CommitByMoving does.
    bool Commit();
    // Commit without ReplaceFileW: the old file is renamed aside, the new one renamed into its
    // place, and the old one deleted; if the new one cannot take its place, the old one is
    // renamed back. The old file stays whole throughout and the attributes are kept, not the
    // creation time and security.
    bool CommitByMoving();
    // The system's error code of the failure, 0 when nothing failed.
    DWORD Error() const { return m_error; }
    // After a failed Commit whose old file could not be put back: where the old content is kept
    // (a ~zel….tmp file beside the target, in the form the user knows the target by). The user
    // must be told this; the file is left there. Empty when the old file is in its place.
    const std::wstring& KeptAt() const { return m_kept; }

private:
    bool Fail(DWORD error);
    // A new empty file with a short name of our own in the target's folder, or an empty string.
    std::wstring CreateTemporaryFile();
    enum class Method { replaceFile, moves };
    bool Commit(Method method);
    bool Replace(Method method);
    bool ReplaceByMoving(const std::wstring& aside);
    // Deletes the file and forgets its name; where refused, keeps it for the destructor to try
    // again (the old file's copy, the temporary file of a failed commit).
    static void DeleteNow(std::wstring& path);

    // The old file could not be put back from `aside`.
    bool KeepAside(const std::wstring& aside, DWORD error);

    std::wstring m_target;      // full, in the extended-length form where it needs it
    std::wstring m_folderShown; // the target's folder as the user knows it, separator included
    std::wstring m_temporary;
    std::wstring m_aside; // the old file's name while it steps aside, until it is gone
    std::wstring m_kept;
    bool m_targetExists = false;
    DWORD m_error = 0;
};
