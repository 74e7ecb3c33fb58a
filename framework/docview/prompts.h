// The texts of a command's string in the resources: its status-bar prompt, then, after a
// newline, its tooltip.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

// The prompt of a command: the string up to its first newline.
std::wstring AfxLoadPrompt(UINT id);
// The tooltip of a command: the part after the first newline, up to the next, cut to `maxLength`
// characters; empty when the string has none.
std::wstring AfxLoadTooltip(UINT id, std::size_t maxLength);
// Answers a tooltip's request for its text with the tooltip of command `id` (none for 0), in
// the request's own buffer.
void AfxFillTooltip(NMTTDISPINFOW& info, UINT id);
