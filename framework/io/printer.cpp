/*
 * Keeps the current printer as two global memory blocks and lends their handles to print dialog
 * records. The choice comes from the system default, the dialog or SelectPrinter, and each
 * replaces what was held. A record filled here owns nothing, so its user must not free the
 * handles. CreatePrinterDC reads the record alone, which must be filled first.
 */
#include "io/printer.h"
#include "base/ondemand.h"

#include <winspool.h>

#include <utility>

bool CPrinterSettings::AnyPrinterInstalled() {
    DWORD needed = 0, returned = 0;
    ondemand::EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &returned);
    // With no buffer the call cannot deliver any printer, so its result is ignored; the size it
    // asks for is above zero once there is one to list.
    return needed > 0;
}

bool CPrinterSettings::QueryDefault() {
    PRINTDLGW query{};
    query.lStructSize = sizeof query;
    // No dialog is shown with this flag, which requires both handles to be null on entry, as the
    // zeroed record has them.
    query.Flags = PD_RETURNDEFAULT;
    if (!ondemand::PrintDlgW(&query))
        return false;
    m_devNames.reset(query.hDevNames);
    m_devMode.reset(query.hDevMode);
    return true;
}

bool CPrinterSettings::GetDefaults(PRINTDLGW& dialog) {
    if (!m_devNames && !QueryDefault())
        return false;
    dialog.hDevNames = m_devNames.get();
    dialog.hDevMode = m_devMode.get();
    return m_devNames.get() != nullptr;
}

bool CPrinterSettings::DoPrintDialog(PRINTDLGW& dialog) {
    // The dialog starts on the printer chosen last, and a new choice becomes the current one.
    if (!m_devNames)
        QueryDefault();
    dialog.hDevNames = m_devNames.get();
    dialog.hDevMode = m_devMode.get();
    bool chosen = ondemand::PrintDlgW(&dialog) != FALSE;
    // Done after a cancel too: if the dialog replaced a block, the handle held here would no
    // longer be valid.
    Adopt(dialog);
    return chosen;
}

void CPrinterSettings::Adopt(PRINTDLGW& dialog) {
    // The dialog frees the blocks it replaces itself.
    if (dialog.hDevNames != m_devNames.get()) {
        // Released first, because reset alone would free a block the dialog has already freed.
        m_devNames.release();
        m_devNames.reset(dialog.hDevNames);
    }
    if (dialog.hDevMode != m_devMode.get()) {
        m_devMode.release();
        m_devMode.reset(dialog.hDevMode);
    }
}

void CPrinterSettings::SelectPrinter(const CPrinterNames& printer) {
    // A DEVNAMES block: the header, then the three names, each ending in a zero.
    const std::size_t characters = printer.driver.size() + printer.device.size() + printer.port.size() + 3;
    // Offsets count characters from the block's start, and the header takes 4. Names of 8, 2 and 5
    // characters start at 4, 13 and 16, and the block is 22 long.
    const std::size_t header = sizeof(DEVNAMES) / sizeof(wchar_t);
    if (header + characters > 0xFFFF)
        return; // the offsets are 16 bits
    UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (header + characters) * sizeof(wchar_t)));
    auto* names = block ? static_cast<DEVNAMES*>(GlobalLock(block.get())) : nullptr;
    if (!names)
        return;
    auto* text = reinterpret_cast<wchar_t*>(names);
    std::size_t at = header;
    for (auto [name, offset] :
         {std::pair{&printer.driver, &names->wDriverOffset}, std::pair{&printer.device, &names->wDeviceOffset},
          std::pair{&printer.port, &names->wOutputOffset}}) {
        *offset = static_cast<WORD>(at);
        // copy writes no terminator; the zeroed allocation supplies it.
        name->copy(text + at, name->size());
        at += name->size() + 1;
    }
    GlobalUnlock(block.get());
    m_devNames = std::move(block);
    // The old settings belong to the previous printer; a null DEVMODE stands for the driver's
    // defaults.
    m_devMode.reset();
}

CPrinterNames CPrinterSettings::ReadNames(HGLOBAL devNames) {
    CPrinterNames names;
    auto* block = devNames ? static_cast<DEVNAMES*>(GlobalLock(devNames)) : nullptr;
    if (!block)
        return names;
    auto* base = reinterpret_cast<const wchar_t*>(block);
    names.device = base + block->wDeviceOffset;
    names.driver = base + block->wDriverOffset;
    names.port = base + block->wOutputOffset;
    GlobalUnlock(devNames);
    return names;
}

HDC CPrinterSettings::CreatePrinterDC(const PRINTDLGW& dialog) {
    CPrinterNames names = ReadNames(dialog.hDevNames);
    // Also covers a null or unlockable block, for which ReadNames returns empty names.
    if (names.device.empty())
        return nullptr;
    auto* mode = dialog.hDevMode ? static_cast<DEVMODEW*>(GlobalLock(dialog.hDevMode)) : nullptr;
    HDC dc = CreateDCW(names.driver.c_str(), names.device.c_str(), nullptr, mode);
    if (mode)
        GlobalUnlock(dialog.hDevMode);
    return dc;
}
