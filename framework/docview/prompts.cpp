/*
 * Cuts a command's resource string, capped in length, into a prompt and a tooltip at its newlines,
 * and puts the tooltip into the buffer of a tooltip request.
 */
#include "docview/prompts.h"
#include "base/resources.h"

#include <iterator>

namespace {
constexpr std::size_t kCommandStringLength = 255; // characters of a command's string that are read

std::wstring LoadCommandString(UINT id) {
    std::wstring text = AfxLoadString(id);
    if (text.size() > kCommandStringLength)
        text.resize(kCommandStringLength);
    return text;
}
} // namespace

std::wstring AfxLoadPrompt(UINT id) {
    std::wstring text = LoadCommandString(id);
    return text.substr(0, text.find(L'\n'));
}

std::wstring AfxLoadTooltip(UINT id, std::size_t maxLength) {
    std::wstring text = LoadCommandString(id);
    std::size_t newline = text.find(L'\n');
    if (newline == std::wstring::npos)
        return {};
    // A string "Save file\nSave\nmore" leaves "Save\nmore" here and "Save" after the next cut.
    std::wstring tip = text.substr(newline + 1);
    tip = tip.substr(0, tip.find(L'\n'));
    tip.resize(std::min(tip.size(), maxLength));
    return tip;
}

void AfxFillTooltip(NMTTDISPINFOW& info, UINT id) {
    info.szText[0] = L'\0';
    info.lpszText = info.szText;
    if (id == 0)
        return;
    // One place is kept for the terminator, which copy does not write: szText holds 80 characters,
    // so a tip has 79 at the most.
    std::wstring tip = AfxLoadTooltip(id, std::size(info.szText) - 1);
    tip.copy(info.szText, tip.size());
    info.szText[tip.size()] = L'\0';
}
