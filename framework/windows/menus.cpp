/*
 * Matches menu items to the answers of the command route, and clears an unwanted flag from loaded
 * menus. The drop-down update and the check of a single command both send an update object along
 * the route from a target; the first is tied to a menu and its items, the second only remembers
 * whether the command was enabled.
 */
#include "windows/menus.h"
#include "base/cmdtarget.h"

namespace {
// Collects the enabled state of a command without touching any surface.
class CEnabledStateCmdUI : public CCmdUI {
public:
    // Stays true when no handler answers, so a command without an update handler counts as
    // enabled.
    bool m_bEnabled = true;
    void Enable(BOOL on) override {
        m_bEnabled = on != FALSE;
        m_bEnableChanged = true;
    }
    void SetCheck(int) override {}
    void SetText(const wchar_t*) override {}
};
} // namespace

void AfxUpdateMenuItems(HMENU dropDown, CCmdTarget& target, BOOL autoEnable) {
    CCmdUI state;
    state.m_hMenu = dropDown;
    state.m_nIndexMax = static_cast<UINT>(GetMenuItemCount(dropDown));
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        UINT id = GetMenuItemID(dropDown, static_cast<int>(state.m_nIndex));
        if (id == 0)
            continue; // separator
        if (id == static_cast<UINT>(-1)) {
            // An item that opens a submenu follows the submenu's first item; no automatic disabling.
            HMENU submenu = GetSubMenu(dropDown, static_cast<int>(state.m_nIndex));
            UINT first = submenu ? GetMenuItemID(submenu, 0) : 0;
            // There is nothing to follow when the submenu is empty, or begins with a separator or
            // with another submenu.
            if (first == 0 || first == static_cast<UINT>(-1))
                continue;
            state.m_hSubMenu = submenu;
            state.m_nID = first;
            state.DoUpdate(&target, FALSE);
        } else {
            // One object serves all the items, so the submenu left by an earlier one has to be
            // cleared.
            state.m_hSubMenu = nullptr;
            state.m_nID = id;
            state.DoUpdate(&target, autoEnable && id < 0xF000);
        }
        // An update handler may have replaced its item by several.
        state.m_nIndexMax = static_cast<UINT>(GetMenuItemCount(dropDown));
    }
}

bool AfxIsCommandEnabled(CCmdTarget& target, UINT id) {
    CEnabledStateCmdUI state;
    state.m_nID = id;
    target.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
    return state.m_bEnabled;
}

void AfxDropRightOrderInDropDowns(HMENU menuBar) {
    for (int top = 0; menuBar && top < GetMenuItemCount(menuBar); ++top) {
        HMENU dropDown = GetSubMenu(menuBar, top);
        for (int i = 0; dropDown && i < GetMenuItemCount(dropDown); ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            // Only the type is read and written back, which leaves the item's id, text and state
            // as they were.
            info.fMask = MIIM_FTYPE;
            if (!GetMenuItemInfoW(dropDown, static_cast<UINT>(i), TRUE, &info) || !(info.fType & MFT_RIGHTORDER))
                continue;
            info.fType &= ~MFT_RIGHTORDER;
            SetMenuItemInfoW(dropDown, static_cast<UINT>(i), TRUE, &info);
        }
    }
}
