// The sizes of the system's structures that the framework fills in, hands over with a size
// field, or reads as bytes, in each architecture. A header or packing that disagrees with the
// system's (PRINTDLGW is packed to one byte in 32 bits, for one) then fails the build instead of
// a call at run time, in the build that ships as much as in the one tested here.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

namespace {
constexpr bool k64 = sizeof(void*) == 8;
static_assert(sizeof(void*) == (k64 ? 8 : 4) && sizeof(LONG_PTR) == sizeof(void*) && sizeof(LONG) == 4);

// Same in both architectures.
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(RGBQUAD) == 4);
static_assert(sizeof(DLGTEMPLATE) == 18, "dialog templates are read as packed bytes");
static_assert(sizeof(DEVNAMES) == 8, "a DEVNAMES header is four 16-bit words");
static_assert(sizeof(DEVMODEW) == 220);
static_assert(sizeof(INITCOMMONCONTROLSEX) == 8 && sizeof(MONITORINFO) == 40 && sizeof(SCROLLINFO) == 28);
static_assert(sizeof(NONCLIENTMETRICSW) == 504);

// Pointer-sized members and their padding.
static_assert(sizeof(CREATESTRUCTW) == (k64 ? 80 : 48));
static_assert(sizeof(DOCINFOW) == (k64 ? 40 : 20));
static_assert(sizeof(MENUITEMINFOW) == (k64 ? 80 : 48));
static_assert(sizeof(NMHDR) == (k64 ? 24 : 12));
static_assert(sizeof(NMTTDISPINFOW) == (k64 ? 216 : 188));
static_assert(sizeof(OPENFILENAMEW) == (k64 ? 152 : 88));
static_assert(sizeof(PAINTSTRUCT) == (k64 ? 72 : 64));
static_assert(sizeof(PRINTDLGW) == (k64 ? 120 : 66));
static_assert(sizeof(TBBUTTON) == (k64 ? 32 : 20));
static_assert(sizeof(TBBUTTONINFOW) == (k64 ? 48 : 32));
static_assert(sizeof(WNDCLASSEXW) == (k64 ? 80 : 48));
} // namespace
