// The open and save dialogs, and the names they hand back. A name is used only when it can be
// trusted: Wine 8's dialogs keep the name in a buffer of MAX_PATH characters of their own, and
// a name of MAX_PATH characters or more can come back cut or followed by whatever lay beside
// that buffer. A name that fails the checks, or a dialog that fails, gets a message.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

// Runs the open or the save dialog described by `ofn`, proposing `fileName`; this sets the
// dialog's name buffer (lpstrFile, nMaxFile), large enough for any path. True with the chosen
// name in `fileName`; false when the user cancelled, or when the dialog failed or gave a name
// that cannot be trusted, which the user is told.
bool PromptForFileName(OPENFILENAMEW& ofn, bool openFileDialog, std::wstring& fileName);

// Whether a name as a dialog left it in `buffer` (of `capacity` characters) is one to use:
// it ends inside the buffer with room to spare, it is a full path whose file name starts at
// `fileOffset`, no part of it is longer than a file system allows, and it holds no character
// that a file name cannot.
bool IsTrustedDialogName(const wchar_t* buffer, std::size_t capacity, WORD fileOffset);
