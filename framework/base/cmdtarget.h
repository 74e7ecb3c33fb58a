// Command tables and the objects that answer commands.
//
// A command table is a plain array of entries. Each class that handles commands or window messages
// has one, and a pointer to its base class's table; the router searches a class's entries first,
// then its base's, and stops below CCmdTarget, whose own table is never searched.
#pragma once

#include "base/object.h"

class CCmdTarget;
class CCmdUI;

// Kinds of requests an entry can answer.
enum : UINT {
    CN_COMMAND = 0,           // run the command
    CN_UPDATE_COMMAND_UI = 1, // update the state (enabled, checked, text) of the command's surface
};

// The shapes of handlers an entry can hold.
enum class HandlerShape {
    Command,   // void ()                              plain command handler
    CommandEx, // BOOL (UINT id)                       extended: may decline the command
    UpdateUI,  // void (CCmdUI*)                       update handler
    Create,    // int (LPCREATESTRUCT)                 WM_CREATE
    Message,   // LRESULT (WPARAM, LPARAM)             any other window message
};

// One handler, held as a member of CCmdTarget; the entry's shape says which one is set.
union HandlerPtr {
    void (CCmdTarget::*command)();
    BOOL (CCmdTarget::*commandEx)(UINT);
    void (CCmdTarget::*update)(CCmdUI*);
    int (CCmdTarget::*create)(LPCREATESTRUCT);
    LRESULT (CCmdTarget::*message)(WPARAM, LPARAM);
};

struct MessageMapEntry {
    UINT message; // WM_COMMAND for commands and update requests, else the window message
    UINT code;    // CN_COMMAND or CN_UPDATE_COMMAND_UI for WM_COMMAND entries
    UINT firstId;
    UINT lastId;
    HandlerShape shape;
    HandlerPtr handler;
};

struct MessageMap {
    const MessageMap* base; // null for CCmdTarget's own table
    const MessageMapEntry* entries;
    std::size_t count;
};

// Entry builders: they keep each handler's real type checked at compile time.
template <class T> MessageMapEntry OnCommandEntry(UINT id, void (T::*fn)()) {
    return {
        WM_COMMAND, CN_COMMAND, id, id, HandlerShape::Command, {.command = static_cast<void (CCmdTarget::*)()>(fn)}};
}
template <class T> MessageMapEntry OnCommandRangeEx(UINT first, UINT last, BOOL (T::*fn)(UINT)) {
    return {WM_COMMAND,
            CN_COMMAND,
            first,
            last,
            HandlerShape::CommandEx,
            {.commandEx = static_cast<BOOL (CCmdTarget::*)(UINT)>(fn)}};
}
template <class T> MessageMapEntry OnUpdateRange(UINT first, UINT last, void (T::*fn)(CCmdUI*)) {
    return {WM_COMMAND, CN_UPDATE_COMMAND_UI,   first,
            last,       HandlerShape::UpdateUI, {.update = static_cast<void (CCmdTarget::*)(CCmdUI*)>(fn)}};
}
template <class T> MessageMapEntry OnUpdateEntry(UINT id, void (T::*fn)(CCmdUI*)) { return OnUpdateRange(id, id, fn); }
template <class T> MessageMapEntry OnCreateEntry(int (T::*fn)(LPCREATESTRUCT)) {
    return {WM_CREATE, 0, 0, 0, HandlerShape::Create, {.create = static_cast<int (CCmdTarget::*)(LPCREATESTRUCT)>(fn)}};
}
template <class T> MessageMapEntry OnMessageEntry(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM)) {
    return {
        message, 0, 0, 0, HandlerShape::Message, {.message = static_cast<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(fn)}};
}

template <std::size_t N> MessageMap MakeMessageMap(const MessageMap* base, const MessageMapEntry (&entries)[N]) {
    return {base, entries, N};
}

// Filled in when the router is asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* target = nullptr;
    const MessageMapEntry* entry = nullptr;
};

class CCmdTarget : public CObject {
public:
    // Offers a command (CN_COMMAND) or an update request (CN_UPDATE_COMMAND_UI, extra = CCmdUI*)
    // to this object's command tables. With handlerInfo given, nothing runs: the first matching
    // handler is reported instead. Returns whether the request was handled.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);
    virtual const MessageMap* GetMessageMap() const;

    // Looks up the first entry, class by class, that answers the message (and the id and code for
    // WM_COMMAND).
    const MessageMapEntry* FindEntry(UINT message, UINT code, UINT id) const;

    static const MessageMap* ThisMessageMap();

protected:
    // Runs a command or update entry of this object.
    BOOL DispatchCommand(const MessageMapEntry& entry, UINT id, int code, void* extra);
};

// The state of one surface of a command (menu item, toolbar button, status-bar pane) while an
// update request travels the route.
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    HMENU m_hMenu = nullptr;        // the menu holding the item, for menu items
    HMENU m_hSubMenu = nullptr;     // the submenu the item opens, if it opens one
    class CWnd* m_pOther = nullptr; // the toolbar or status bar, for their items
    UINT m_nIndexMax = 0;
    bool m_bEnableChanged = false;
    bool m_bContinueRouting = false;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetText(const wchar_t* text);
    void ContinueRouting() { m_bContinueRouting = true; }

    // Routes the update request to target; with automatic disabling, an item that no update
    // handler set is enabled exactly when some target has a command handler for it.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};
