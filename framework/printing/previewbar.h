// The print preview's button bar: a dialog from the resources whose buttons are placed again
// for every width, so that at any width and DPI every button stays whole.
#pragma once

#include <windows.h>

#include <vector>

// The spacing of the bar, in pixels at the bar's font and DPI.
struct BarSpacing {
    int margin = 0;       // from the bar's edges to the buttons
    int gap = 0;          // between two buttons, across and down
    int buttonHeight = 0; // every button's height
};

// A button's widths: the one it is designed with, and the least that still shows its text.
struct BarButtonWidth {
    int preferred = 0;
    int least = 0;
};

struct BarPlacement {
    std::vector<RECT> buttons; // in the order given, in the bar's client coordinates
    int height = 0;            // the bar's height that holds them
};

// Places the buttons in a bar `width` pixels wide: in one row at their preferred widths where
// that fits; else in one row, each shrunk towards its least width by a share of what is missing;
// else at their least widths in as many rows as needed. No button is ever left out.
BarPlacement PlaceBarButtons(const std::vector<BarButtonWidth>& widths, int width, const BarSpacing& spacing);

// The bar itself: made from its dialog template as a child of the preview, its buttons'
// clicks sent on to the preview.
class PreviewButtonBar {
public:
    // False when the dialog cannot be made.
    bool Create(HWND preview, HINSTANCE resources, UINT templateId);
    HWND Handle() const { return m_hWnd; }
    // Places the bar at the top of its parent, `width` wide, its buttons laid out to fit;
    // answers the bar's height.
    int LayOut(int width);
    int Height() const { return m_height; }

private:
    HWND m_hWnd = nullptr; // a child of the preview: destroyed with it
    BarSpacing m_spacing;
    std::vector<HWND> m_buttons;
    std::vector<int> m_designedWidths;
    int m_height = 0;
};
