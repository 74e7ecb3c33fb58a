/*
 * Finds the table entry that answers a command and either calls its handler or just reports it. An
 * update starts in CCmdUI::DoUpdate, goes through the target's OnCmdMsg to FindEntry and
 * DispatchCommand, and the handler then calls back into the CCmdUI to change the surface. Two
 * flags there carry the answer back: whether the enabled state was set, and whether routing should
 * go on.
 */
#include "base/cmdtarget.h"

const MessageMap* CCmdTarget::ThisMessageMap() {
    static const MessageMap map{nullptr, nullptr, 0};
    return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const { return ThisMessageMap(); }

// The first match ends the search, so a derived class's entry hides its base's for the same id.
const MessageMapEntry* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
    // CCmdTarget's own table (the one without a base) is never searched.
    for (const MessageMap* map = GetMessageMap(); map && map->base; map = map->base) {
        for (std::size_t i = 0; i < map->count; ++i) {
            const MessageMapEntry& entry = map->entries[i];
            if (entry.message != message)
                continue;
            if (message != WM_COMMAND)
                return &entry;
            if (entry.code == code && entry.firstId <= id && id <= entry.lastId)
                return &entry;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    const MessageMapEntry* entry = FindEntry(WM_COMMAND, static_cast<UINT>(code), id);
    if (!entry)
        return FALSE;
    if (handlerInfo) {
        handlerInfo->target = this;
        handlerInfo->entry = entry;
        return TRUE;
    }
    return DispatchCommand(*entry, id, code, extra);
}

BOOL CCmdTarget::DispatchCommand(const MessageMapEntry& entry, UINT id, int, void* extra) {
    switch (entry.shape) {
    case HandlerShape::Command:
        (this->*entry.handler.command)();
        return TRUE;
    case HandlerShape::CommandEx:
        // When the handler declines with FALSE, OnCmdMsg returns FALSE too; base class tables are
        // not tried for another entry.
        return (this->*entry.handler.commandEx)(id);
    case HandlerShape::UpdateUI: {
        auto* cmdUI = static_cast<CCmdUI*>(extra);
        // Cleared first, since the same CCmdUI may still carry the flag from an earlier handler.
        cmdUI->m_bContinueRouting = false;
        (this->*entry.handler.update)(cmdUI);
        return !cmdUI->m_bContinueRouting;
    }
    default:
        return FALSE;
    }
}

// ---------------------------------------------------------------------------------------------

void CCmdUI::Enable(BOOL on) {
    if (m_hMenu)
        EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    // Set even without a menu, because DoUpdate reads it to learn that a handler decided the
    // state.
    m_bEnableChanged = true;
}

void CCmdUI::SetCheck(int check) {
    if (m_hMenu && !m_hSubMenu)
        CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetText(const wchar_t* text) {
    if (!m_hMenu || m_hSubMenu || !text)
        return;
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<wchar_t*>(text);
    SetMenuItemInfoW(m_hMenu, m_nIndex, TRUE, &info);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    if (m_nID == 0 || m_nID >= 0xF000)
        return TRUE; // separators and window-menu commands are left alone
    m_bEnableChanged = false;
    BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // A handler that only set the check mark or text leaves the flag false, so the automatic
    // choice still applies.
    if (disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        // Passing handlerInfo makes this a lookup: the command itself does not run.
        BOOL hasHandler = target->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(hasHandler);
    }
    return handled;
}
