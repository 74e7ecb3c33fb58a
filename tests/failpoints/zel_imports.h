// The fallible Win32 calls on Zel's paths, each with the way it fails and the error it gives.
#pragma once

#include "failpoints.h"

#include <string>
#include <vector>

namespace failpoints {

// Every import the runs count: file and handle calls, libraries and resources, the registry,
// windows and menus, GDI and printers, the common dialogs.
std::vector<Import> ZelImports();

// The Open and Save As dialogs do not show: they answer this name, as a user choosing it would.
void ChooseInFileDialogs(const std::wstring& name);

} // namespace failpoints
