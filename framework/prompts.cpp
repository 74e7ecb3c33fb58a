/*
 * Splits a command's string resource at its newlines: the text before the first is the prompt, the
 * text between the first and the second is the tooltip.
 */
#include "prompts.h"
#include "resources.h"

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
    std::wstring tip = text.substr(newline + 1);
    tip = tip.substr(0, tip.find(L'\n'));
    // "Open a file\nOpen" with maxLength 3 ends up as "Ope".
    tip.resize(std::min(tip.size(), maxLength));
    return tip;
}
