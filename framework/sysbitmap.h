// Button pictures in the user's colours.
#pragma once

#include <windows.h>

// Loads a 16-colour (or 256-colour) bitmap resource with black, dark grey, light grey and white
// replaced by the current button-text, button-shadow, button-face and button-highlight colours.
HBITMAP AfxLoadSysColorBitmap(HINSTANCE instance, UINT resourceId);
