// Menus and the command route: a drop-down's items brought up to date before it shows, whether a
// command may run now, and the fix-up a loaded menu bar needs.
#pragma once

#include <windows.h>

class CCmdTarget;

// Asks the route from `target` for the state of each item of the drop-down (enabled, checked,
// text). With autoEnable, an item whose command nothing handles is disabled.
void AfxUpdateMenuItems(HMENU dropDown, CCmdTarget& target, BOOL autoEnable);
// True when the route from `target` leaves the command enabled: the guard before a menu item or
// a key runs it. Nothing on screen changes.
bool AfxIsCommandEnabled(CCmdTarget& target, UINT id);
// Right-to-left order means something only on the menu bar itself. Inside a drop-down some
// systems take the flag (it has the value of the window-menu flag) for a window-menu item and
// neither draw the item nor let the mouse choose it, so the loaded copy of the menu goes without.
void AfxDropRightOrderInDropDowns(HMENU menuBar);
