// The module the program runs from: its instance handle, the module its resources are read
// from, and its string resources. Nothing here knows any other part of the framework.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The executable's module until the application object says otherwise at start-up.
HINSTANCE AfxGetInstanceHandle();
void AfxSetInstanceHandle(HINSTANCE instance);
// Where strings, dialogs, toolbars and pictures come from: the instance, unless another module
// was named.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resources);

// The name the program goes by: the caption of its message boxes and the key of its settings.
const wchar_t* AfxGetAppName();
void AfxSetAppName(std::wstring name);

// Loads a string resource as a wide string; empty (or false) when it does not exist.
std::wstring AfxLoadString(UINT id);
bool AfxLoadString(UINT id, std::wstring& text);

// Puts the value in place of the first occurrence of the placeholder. Resource texts are filled
// in only this way, never read as printf formats: a translated text with a stray % in it then
// shows that % instead of crashing the program.
std::wstring AfxReplacePlaceholder(std::wstring text, std::wstring_view placeholder, std::wstring_view value);
// The string resource with %1 replaced by the argument.
std::wstring AfxFormatString1(UINT id, const wchar_t* argument);
