/*
 * Builds the bars around a frame window: toolbars, the status bar, and the dock bars that hold
 * other bars along an edge. A bar keeps pointers to its frame, its dock bar and its floating
 * frame, and PostNcDestroy unhooks it from them. Layout runs from the frame through the dock bar's
 * CalcFixedLayout and LayoutBars into the bars, and a toolbar answers by really wrapping its
 * buttons. So measuring changes the control, and the last measurement has to be the shape that
 * stays. BeginDrag runs a message loop of its own and ends by docking or floating the bar through
 * the frame.
 */
#include "bars.h"
#include "frame.h"
#include "miniframe.h"
#include "resources.h"

#include <algorithm>
#include <climits>
#include <commctrl.h>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kGripSize = 8;   // room for the grip at the bar's leading edge
constexpr int kBarBorder = 2;  // space around the buttons
constexpr int kPaneMargin = 8; // space around a status-bar pane's text
constexpr WORD kToolbarResourceType = 241;

// Passes the state set by a command's update handler to one toolbar button, found by command id.
// Each setter asks the control first and sends a change only when the state differs, so repeated
// updates do not redraw unchanged buttons.
class CToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override {
        // Records that Enable was called at all, so it is set even when the button already has the
        // wanted state.
        m_bEnableChanged = true;
        HWND toolbar = m_pOther->m_hWnd;
        BOOL enabled = static_cast<BOOL>(SendMessageW(toolbar, TB_ISBUTTONENABLED, m_nID, 0));
        if ((enabled != 0) != (on != 0))
            SendMessageW(toolbar, TB_ENABLEBUTTON, m_nID, MAKELONG(on ? TRUE : FALSE, 0));
    }
    // Any non-zero value counts as checked: both 1 and 2 press the button, and 0 releases it.
    void SetCheck(int check) override {
        HWND toolbar = m_pOther->m_hWnd;
        BOOL checked = static_cast<BOOL>(SendMessageW(toolbar, TB_ISBUTTONCHECKED, m_nID, 0));
        if ((checked != 0) != (check != 0))
            SendMessageW(toolbar, TB_CHECKBUTTON, m_nID, MAKELONG(check ? TRUE : FALSE, 0));
    }
    // The buttons are made without text, so a text set by an update handler is dropped here.
    void SetText(const wchar_t*) override {}
};

// The same role for status-bar panes, but addressed by m_nIndex instead of the command id. Here
// Enable decides whether the pane's text is shown.
class CStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override {
        m_bEnableChanged = true;
        static_cast<CStatusBar*>(m_pOther)->EnablePaneText(static_cast<int>(m_nIndex), on);
    }
    void SetCheck(int) override {}
    void SetText(const wchar_t* text) override {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), text);
    }
};

// The font is created on the first call and kept by the static until the program ends, so callers
// must not delete it. If it cannot be created, a stock font takes its place.
HFONT StatusFont() {
    static UniqueFont font = [] {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        return UniqueFont(CreateFontIndirectW(&metrics.lfStatusFont));
    }();
    return font ? font.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Measures on the screen's device context, so no window is needed. Without a device context the
// result is {0, 0}.
SIZE TextExtent(HFONT font, const std::wstring& text) {
    WindowDC dc(nullptr);
    SIZE size{0, 0};
    if (!dc.get())
        return size;
    SelectedObject selected(dc.get(), font);
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    // An empty string has no extent of its own, so the height is taken from the font.
    // CStatusBar::CalcFixedLayout relies on this when it measures L"".
    if (text.empty()) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc.get(), &metrics);
        size.cy = metrics.tmHeight;
    }
    return size;
}

// The whole window's device context, frame included, released on scope exit.
class NonClientDC {
public:
    explicit NonClientDC(HWND hwnd) : m_hwnd(hwnd), m_dc(GetWindowDC(hwnd)) {}
    ~NonClientDC() {
        if (m_dc)
            ReleaseDC(m_hwnd, m_dc);
    }
    NonClientDC(const NonClientDC&) = delete;
    NonClientDC& operator=(const NonClientDC&) = delete;
    HDC get() const { return m_dc; }

private:
    HWND m_hwnd;
    HDC m_dc;
};

using UniqueRegion = UniqueHandle<HRGN, CloseGdiObject>;

// The outline shown while a bar is dragged: a thin frame-shaped popup above every window. A
// window rather than XOR drawing on the screen, so that nothing under it has to be restored.
class DragOutline {
public:
    DragOutline() = default;
    ~DragOutline() {
        if (m_hwnd)
            DestroyWindow(m_hwnd);
    }
    DragOutline(const DragOutline&) = delete;
    DragOutline& operator=(const DragOutline&) = delete;

    // The window is created on first use. Later calls only move it, and the frame-shaped region is
    // rebuilt just when the size changes. For 100 x 30 the region is the full rectangle minus (3,
    // 3)-(97, 27), which leaves a border 3 pixels thick.
    void Show(const RECT& rect) {
        const int width = rect.right - rect.left, height = rect.bottom - rect.top;
        if (!m_hwnd && !Create())
            return;
        if (width != m_size.cx || height != m_size.cy) {
            UniqueRegion outer(CreateRectRgn(0, 0, width, height));
            UniqueRegion inner(CreateRectRgn(kThickness, kThickness, width - kThickness, height - kThickness));
            if (outer && inner && CombineRgn(outer.get(), outer.get(), inner.get(), RGN_DIFF) != ERROR &&
                SetWindowRgn(m_hwnd, outer.get(), FALSE))
                outer.release(); // the window owns its region now
            m_size = {width, height};
        }
        SetWindowPos(m_hwnd, HWND_TOPMOST, rect.left, rect.top, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        UpdateWindow(m_hwnd);
    }
    void Hide() {
        if (m_hwnd)
            ShowWindow(m_hwnd, SW_HIDE);
    }

private:
    static constexpr int kThickness = 3;
    // DefWindowProcW is enough as window procedure, because the class background brush paints the
    // whole outline. The window starts with no size; Show gives it one. WS_EX_NOACTIVATE keeps the
    // outline from taking the activation during the drag.
    bool Create() {
        static const wchar_t* const kClass = L"ZelFw:DragOutline";
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = AfxGetInstanceHandle();
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DDKSHADOW + 1);
            wc.lpszClassName = kClass;
            // A class that is already registered counts as success, since it can be used just as
            // well.
            registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
            if (!registered)
                return false;
        }
        m_hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClass, L"", WS_POPUP, 0, 0, 0, 0,
                                 nullptr, nullptr, AfxGetInstanceHandle(), nullptr);
        return m_hwnd != nullptr;
    }
    HWND m_hwnd = nullptr;
    SIZE m_size{0, 0};
};

// Follows the mouse while the user drags a bar, shows where the bar would go and puts it there
// when the button is released: docked on the edge under the pointer, or floating.
class DragTracker {
public:
    // The frame is taken from the bar's m_pDockSite and may be null; Run then returns without
    // doing anything.
    explicit DragTracker(CControlBar* bar) : m_bar(bar), m_frame(bar->m_pDockSite) {}
    void Run(POINT start);

private:
    RECT RectAt(POINT point, UINT dockBarId) const;
    CControlBar* m_bar;
    CFrameWnd* m_frame;
    SIZE m_horizontal{}, m_vertical{}, m_floating{};
    POINT m_grab{}; // where the pointer holds the bar, from its top-left corner
    DragOutline m_outline;
};

// `start` is in screen coordinates, like the msg.pt values it is compared with. The call returns
// only when the drag has ended, whether by a drop, a cancel or a lost capture.
void DragTracker::Run(POINT start) {
    if (!m_frame || !m_frame->m_hWnd || !m_bar->m_hWnd)
        return;
    HWND self = m_bar->m_hWnd;
    // The three shapes the bar can take, measured once; then the bar goes back to its own.
    m_horizontal = m_bar->CalcFixedLayout(FALSE, TRUE);
    m_vertical = m_bar->CalcFixedLayout(FALSE, FALSE);
    // The floating shape starts from m_nFloatLength, the width a toolbar stored at its last
    // dynamic layout, so a bar keeps its floating proportions from one drag to the next.
    m_floating = CMiniDockFrameWnd::WindowSizeFor(m_bar->CalcDynamicLayout(m_bar->m_nFloatLength, FALSE));
    RECT current{};
    // Measuring has re-wrapped the buttons, so the layout is redone before the position is read.
    // For a floating bar the rectangle is that of its frame window, because that window is what
    // the user sees moving.
    if (m_bar->m_pFloatFrame) {
        m_bar->m_pFloatFrame->RecalcLayout();
        GetWindowRect(m_bar->m_pFloatFrame->m_hWnd, &current);
    } else {
        m_frame->RecalcLayout();
        GetWindowRect(self, &current);
    }
    // With the pointer at (110, 55) and the corner at (100, 50) the hold is (10, 5); RectAt keeps
    // that offset under the pointer.
    m_grab = {start.x - current.left, start.y - current.top};

    // Capture brings mouse messages here even when the pointer is outside the bar. It is also the
    // loop's running flag: any ReleaseCapture, or another window taking the capture, ends the loop
    // at its next test.
    SetCapture(self);
    bool moved = false, dropped = false;
    POINT at = start;
    MSG msg;
    while (GetCapture() == self) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // leave the quit for the main loop
            break;
        }
        bool update = false;
        // Mouse moves, the left button's release, the right button's press and key messages are
        // consumed here. Everything else is dispatched, so windows go on painting during the drag.
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            at = msg.pt;
            // Small moves of a click are not a drag.
            if (!moved && std::abs(at.x - start.x) <= GetSystemMetrics(SM_CXDRAG) &&
                std::abs(at.y - start.y) <= GetSystemMetrics(SM_CYDRAG)) {
                // A release within the threshold was just a click: the capture goes, `dropped`
                // stays false and the bar remains where it is. The threshold applies only until
                // `moved` is set, so the user can later return to the starting point and still
                // drop there.
                if (msg.message == WM_LBUTTONUP)
                    ReleaseCapture();
                continue;
            }
            moved = true;
            if (msg.message == WM_LBUTTONUP) {
                // Only this path sets `dropped`. Escape, the right button, a lost capture and a
                // quit message leave it false, and the bar is not moved.
                dropped = true;
                ReleaseCapture();
                continue;
            }
            update = true;
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (msg.wParam == VK_ESCAPE) {
                ReleaseCapture();
                continue;
            }
            update = moved && msg.wParam == VK_CONTROL; // Ctrl keeps the bar from docking
            break;
        case WM_RBUTTONDOWN:
            ReleaseCapture();
            continue;
        default:
            DispatchMessageW(&msg);
            continue;
        }
        if (update)
            m_outline.Show(RectAt(at, m_frame->DockBarAtPoint(m_bar, at)));
    }
    // After a quit message the loop is left with the capture still held, so it is given back here.
    if (GetCapture() == self)
        ReleaseCapture();
    m_outline.Hide();
    if (!dropped)
        return;
    // The target is worked out again for the point of release instead of being remembered from the
    // last outline. An id of 0 means that no edge takes the bar, so it floats.
    UINT dockBarId = m_frame->DockBarAtPoint(m_bar, at);
    if (dockBarId == 0) {
        // The corner comes from RectAt, so the floating window appears where the outline was drawn
        // for this point. A bar dropped on the dock bar it already sits in is left alone by the
        // branch below.
        RECT rect = RectAt(at, 0);
        m_frame->FloatControlBar(m_bar, POINT{rect.left, rect.top});
    } else if (!m_bar->m_pDockBar || m_bar->m_pDockBar->GetDlgCtrlID() != dockBarId) {
        m_frame->DockControlBar(m_bar, dockBarId);
    }
}

// Gives the outline's screen rectangle for the shape that fits the target: floating for id 0, a
// row for top or bottom, a column for the other edges. Example: a hold of (150, 10) on a floating
// shape of 100 x 60 is cut to (99, 10), so a pointer at (500, 300) gives left 401, top 290, right
// 501, bottom 350. The inner max keeps the upper limit from falling below 0, which std::clamp
// requires.
RECT DragTracker::RectAt(POINT point, UINT dockBarId) const {
    SIZE size = dockBarId == 0                                                              ? m_floating
                : (dockBarId == AFX_IDW_DOCKBAR_TOP || dockBarId == AFX_IDW_DOCKBAR_BOTTOM) ? m_horizontal
                                                                                            : m_vertical;
    // The pointer keeps its hold on the bar, as far as the new shape allows.
    POINT grab{std::clamp<LONG>(m_grab.x, 0, std::max<LONG>(size.cx - 1, 0)),
               std::clamp<LONG>(m_grab.y, 0, std::max<LONG>(size.cy - 1, 0))};
    return RECT{point.x - grab.x, point.y - grab.y, point.x - grab.x + size.cx, point.y - grab.y + size.cy};
}
} // namespace

// ---------------------------------------------------------------------------------------------
// CControlBar

const CRuntimeClass CControlBar::classCControlBar = {"CControlBar", sizeof(CControlBar), 0xFFFF, nullptr,
                                                     &CWnd::classCWnd};
const CRuntimeClass* CControlBar::GetRuntimeClass() const { return &classCControlBar; }

// Tests the bar's own WS_VISIBLE style, not whether it can be seen on screen. A bar inside a
// hidden parent therefore still counts as visible and gets its place in the layout.
BOOL CControlBar::IsVisible() const { return m_hWnd && (GetWindowLongW(m_hWnd, GWL_STYLE) & WS_VISIBLE); }

// Keeps only the alignment bits; other style bits passed in are dropped.
void CControlBar::EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY; }

SIZE CControlBar::CalcFixedLayout(BOOL, BOOL) { return {0, 0}; }

// A bar without a dynamic layout of its own uses its horizontal fixed size and ignores the asked
// length.
SIZE CControlBar::CalcDynamicLayout(int, BOOL) { return CalcFixedLayout(FALSE, TRUE); }

// Takes screen coordinates and blocks until the drag is over. The tracker is a local object, so
// its outline window is destroyed on return.
void CControlBar::BeginDrag(POINT cursor) {
    DragTracker tracker(this);
    tracker.Run(cursor);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CWnd::WindowProc(message, wParam, lParam);
}

// Takes the bar out of everything that points at it before the object can go: first the floating
// frame, then the dock bar, then the frame's list. The delete has to stay last, because no member
// may be touched after it.
void CControlBar::PostNcDestroy() {
    if (m_pFloatFrame) {
        m_pFloatFrame->m_pBar = nullptr;
        m_pFloatFrame = nullptr;
    }
    if (m_pDockBar)
        m_pDockBar->RemoveBar(this);
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
    if (m_bAutoDelete)
        delete this;
}

// ---------------------------------------------------------------------------------------------
// CToolBar

const CRuntimeClass CToolBar::classCToolBar = {"CToolBar", sizeof(CToolBar), 0xFFFF, nullptr,
                                               &CControlBar::classCControlBar};
const CRuntimeClass* CToolBar::GetRuntimeClass() const { return &classCToolBar; }

// The rectangle is ignored, since size and place come from the layout. The CCS_ flags stop the
// common control from aligning and sizing itself against its parent, which would undo that layout.
BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, RECT, UINT id) {
    m_dwStyle = style & CBRS_ALL;
    DWORD windowStyle = WindowStyleOf(style) | ctrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (m_dwStyle & CBRS_TOOLTIPS)
        windowStyle |= TBSTYLE_TOOLTIPS;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEW, nullptr, windowStyle, RECT{0, 0, 0, 0}, parent, id))
        return FALSE;
    // The control must know the size of TBBUTTON before any button is added, so this precedes
    // every SetButtons call.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // The cast gives null when the parent is not a frame. The toolbar then works, but it is not
    // registered with a frame and cannot be dragged.
    m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
    if (m_pDockSite) {
        // Button clicks and tooltip requests go straight to the frame, wherever the bar sits.
        SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(m_pDockSite->m_hWnd));
        m_pDockSite->AddControlBar(this);
    }
    return TRUE;
}

// Reads the button ids from the toolbar resource and the pictures from the bitmap resource with
// the same id. Returns FALSE if the resource is missing or malformed, if the bitmap fails, or if
// the buttons cannot be added.
BOOL CToolBar::LoadToolBar(UINT resourceId) {
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(kToolbarResourceType));
    if (!resource)
        return FALSE;
    HGLOBAL loaded = LoadResource(instance, resource);
    auto* data = loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
    // The header is four WORDs, and each item adds one more: 10 items need 8 + 20 = 28 bytes. The
    // size is tested before data[0] and data[3] are read, so a short resource is not read past its
    // end.
    DWORD size = SizeofResource(instance, resource);
    // Version, image width, image height, item count, then the items.
    if (!data || size < 8 || data[0] != 1 || size < 8u + 2u * data[3])
        return FALSE;
    // Must be set before LoadBitmap, because AddMappedBitmap divides the bitmap's width by the
    // image width. A 16 x 15 image gives a 23 x 22 button.
    m_sizeImage = {data[1], data[2]};
    m_sizeButton = {data[1] + 7, data[2] + 7};
    std::vector<UINT> ids(data + 4, data + 4 + data[3]);
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(m_sizeImage.cx, m_sizeImage.cy));
    if (!LoadBitmap(resourceId))
        return FALSE;
    return SetButtons(ids.data(), static_cast<int>(ids.size()));
}

// Replaces the whole set of buttons. An id of 0 makes a separator, and separators use no picture:
// ids {100, 0, 101} give pictures 0 and 1 to the two buttons. The bitmap must therefore hold its
// images without gaps for separators.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    std::vector<TBBUTTON> buttons(static_cast<std::size_t>(count));
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON& button = buttons[static_cast<std::size_t>(i)];
        button = TBBUTTON{};
        if (ids[i] == 0) {
            button.iBitmap = kGripSize; // a separator's width
            button.fsStyle = BTNS_SEP;
        } else {
            button.iBitmap = image++;
            button.idCommand = static_cast<int>(ids[i]);
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = BTNS_BUTTON;
        }
    }
    if (count > 0 && !SendMessage(TB_ADDBUTTONSW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons.data())))
        return FALSE;
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(m_sizeButton.cx, m_sizeButton.cy));
    return TRUE;
}

// The id is kept so that the pictures can be built again when the system colours change.
BOOL CToolBar::LoadBitmap(UINT resourceId) {
    m_nBitmapId = resourceId;
    return AddMappedBitmap();
}

// The toolbar control does not free its image list, so this class owns it and destroys it here.
// Clearing the handle makes a second call harmless.
void CToolBar::ReleaseImageList() {
    if (m_imageList) {
        ImageList_Destroy(m_imageList);
        m_imageList = nullptr;
    }
}

// Builds a new image list from the bitmap in the current system colours and swaps it in. On
// failure the function returns before the swap, and the control keeps its old pictures.
BOOL CToolBar::AddMappedBitmap() {
    UniqueBitmap bitmap(AfxLoadSysColorBitmap(AfxGetResourceHandle(), m_nBitmapId));
    if (!bitmap)
        return FALSE;
    BITMAP info{};
    GetObjectW(bitmap.get(), sizeof info, &info);
    // A strip 80 pixels wide with images 16 wide gives 5 images. The test keeps a zero image width
    // from causing a division by zero.
    int images = m_sizeImage.cx > 0 ? info.bmWidth / m_sizeImage.cx : 0;
    // With a mask the control can draw a disabled button as a greyed outline of its picture
    // instead of a solid block; the background is what the mask leaves out.
    HIMAGELIST list = ImageList_Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLOR24 | ILC_MASK, images, 0);
    if (!list)
        return FALSE;
    // The mask colour is the current button face colour, the same one AfxLoadSysColorBitmap put in
    // place of light grey. The two must agree, or the background would be drawn as part of the
    // picture.
    if (ImageList_AddMasked(list, bitmap.get(), GetSysColor(COLOR_BTNFACE)) < 0) {
        ImageList_Destroy(list);
        return FALSE;
    }
    // The control gets the new list before the old one is destroyed, so it never refers to a list
    // that no longer exists.
    SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
    ReleaseImageList();
    m_imageList = list;
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return TRUE;
}

int CToolBar::GetCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }

// Returns 0 both for an index the control rejects and for a separator, whose command id SetButtons
// leaves at 0.
UINT CToolBar::GetItemID(int index) const {
    TBBUTTON button{};
    if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)))
        return 0;
    return static_cast<UINT>(button.idCommand);
}

// A floating bar has no grip, so a change between docked and floating also changes the size of the
// bar's frame.
int CToolBar::GripSize() const { return (m_dwStyle & CBRS_GRIPPER) && !IsFloating() ? kGripSize : 0; }

SIZE CToolBar::BorderSize() const {
    SIZE border{2 * kBarBorder, 2 * kBarBorder};
    if (IsHorizontal() || !(m_dwStyle & CBRS_ALIGN_ANY))
        border.cx += GripSize();
    else
        border.cy += GripSize();
    return border;
}

// Wraps the control's buttons into rows no wider than `width` and returns the extent they then
// cover, without borders. Example with 23-pixel buttons, an 8-pixel separator and width 60: after
// two buttons x is 46, and 46 + 8 + 23 = 77 does not fit, so the separator ends the row and the
// next button starts at 0.
SIZE CToolBar::WrapItems(int width) {
    int count = GetCount();
    LRESULT buttonSize = SendMessage(TB_GETBUTTONSIZE);
    const int buttonWidth = LOWORD(buttonSize);
    std::vector<bool> wraps(static_cast<std::size_t>(count), false);
    // Rows are filled with as many items as fit. A separator where a row ends gets a row of
    // its own (the control draws it as a gap between the rows).
    int x = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        std::size_t at = static_cast<std::size_t>(i);
        if (button.fsStyle & BTNS_SEP) {
            // The width of the following button is counted too, so that a separator is not left at
            // the end of a row with no button after it. Since x > 0 implies an earlier item,
            // wraps[at - 1] is a valid index here and below.
            if (x > 0 && x + static_cast<int>(button.iBitmap) + buttonWidth > width) {
                wraps[at - 1] = true;
                wraps[at] = true;
                x = 0;
            } else {
                x += static_cast<int>(button.iBitmap);
            }
            continue;
        }
        // The x > 0 test lets the first button of a row stay even if it is wider than the row.
        // Width 0 therefore gives one button per row instead of empty rows.
        if (x > 0 && x + buttonWidth > width) {
            wraps[at - 1] = true;
            x = 0;
        }
        x += buttonWidth;
    }
    // Changing a button's state through TB_SETBUTTONINFO makes the control place its buttons again.
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        TBBUTTONINFOW info{};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_STATE | TBIF_BYINDEX;
        SendMessage(TB_GETBUTTONINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
        BYTE state = info.fsState;
        BYTE wanted =
            static_cast<BYTE>(wraps[static_cast<std::size_t>(i)] ? (state | TBSTATE_WRAP) : (state & ~TBSTATE_WRAP));
        // Only states that differ are written, so asking for the same layout again neither moves
        // nor repaints the buttons.
        if (wanted != state) {
            info.fsState = wanted;
            SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
            changed = true;
        }
    }
    if (changed)
        InvalidateRect(m_hWnd, nullptr, TRUE); // the control leaves the old places painted
    // The extent is read back from the control instead of being added up, because the control
    // decides where wrapped rows and separators go. Items without a rectangle are passed over.
    SIZE covered{0, 0};
    for (int i = 0; i < count; ++i) {
        RECT item{};
        if (SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item))) {
            covered.cx = std::max<LONG>(covered.cx, item.right);
            covered.cy = std::max<LONG>(covered.cy, item.bottom);
        }
    }
    return covered;
}

SIZE CToolBar::CalcFixedLayout(BOOL, BOOL horizontal) {
    // Along the top or bottom edge one row; along the left or right edge one column.
    SIZE items = WrapItems(horizontal ? INT_MAX : 0);
    SIZE border{2 * kBarBorder, 2 * kBarBorder};
    // The grip is added for the orientation asked for, not the current one, because DragTracker
    // measures shapes the bar does not have yet. If three buttons cover 69 x 22, a docked row with
    // a grip measures 69 + 4 + 8 = 81 by 26.
    if (!IsFloating()) {
        if (horizontal)
            border.cx += GripSize();
        else
            border.cy += GripSize();
    }
    return {items.cx + border.cx, items.cy + border.cy};
}

// `length` is the wanted outer width, or the wanted outer height when byHeight is set. The result
// is the size really covered, which can differ from the request because rows hold whole items.
SIZE CToolBar::CalcDynamicLayout(int length, BOOL byHeight) {
    const SIZE border{2 * kBarBorder, 2 * kBarBorder};
    int width = length - border.cx;
    if (byHeight) {
        // Of the row widths that hold a whole number of items, the one whose layout comes
        // nearest the asked height; on a tie, the narrower.
        std::vector<int> rowWidths;
        int x = 0;
        for (int i = 0; i < GetCount(); ++i) {
            TBBUTTON button{};
            SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
            bool separator = (button.fsStyle & BTNS_SEP) != 0;
            // Adds up the items as if in one row and notes the width after each button: widths 23,
            // 23, separator 8, 23 give the candidates 23, 46 and 77.
            x += separator ? static_cast<int>(button.iBitmap) : LOWORD(SendMessage(TB_GETBUTTONSIZE));
            if (!separator)
                rowWidths.push_back(x);
        }
        int bestMiss = INT_MAX;
        for (int rowWidth : rowWidths) {
            // Each trial really re-wraps the control. If one row is 26 high and two rows 48, a
            // request for 50 misses by 24 or 2, so two rows win. The strict comparison below keeps
            // the earlier, narrower width on a tie.
            int miss = std::abs(WrapItems(rowWidth).cy + border.cy - length);
            if (miss < bestMiss) {
                bestMiss = miss;
                width = rowWidth;
            }
        }
    }
    // Needed even after the trials, which leave the control wrapped for the last width tried
    // instead of the best one. The max covers a length smaller than the borders.
    SIZE items = WrapItems(std::max(width, 0));
    // Stored as the width really used; DragTracker reads it to predict the floating shape.
    m_nFloatLength = items.cx + border.cx;
    return {items.cx + border.cx, items.cy + border.cy};
}

// Offers each button's command to the target through one CToolCmdUI, whose m_nID and m_nIndex are
// set anew for each button. Separators have no command and are skipped.
void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        TBBUTTON button{};
        if (!SendMessage(TB_GETBUTTON, state.m_nIndex, reinterpret_cast<LPARAM>(&button)))
            continue;
        if (button.fsStyle & BTNS_SEP)
            continue;
        state.m_nID = static_cast<UINT>(button.idCommand);
        state.DoUpdate(target, disableIfNoHandler);
    }
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCALCSIZE: {
        // Room for the grip at the leading edge and a small border all round.
        LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
        // In both forms of this message lParam points at data that begins with the window
        // rectangle, so the cast holds for either. The space taken off here must match what
        // CalcFixedLayout adds, or the buttons would not fit the client area.
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (IsHorizontal() || !(m_dwStyle & CBRS_ALIGN_ANY))
            rect->left += GripSize();
        else
            rect->top += GripSize();
        InflateRect(rect, -kBarBorder, -kBarBorder);
        return result;
    }
    case WM_NCPAINT: {
        NonClientDC frameDC(m_hWnd);
        HDC dc = frameDC.get();
        if (!dc)
            return 0;
        RECT window{};
        GetWindowRect(m_hWnd, &window);
        POINT clientOrigin{0, 0};
        ClientToScreen(m_hWnd, &clientOrigin);
        RECT client{};
        GetClientRect(m_hWnd, &client);
        // A window device context has its origin at the window's corner, so both rectangles are
        // moved from their own coordinates to that origin.
        OffsetRect(&client, clientOrigin.x - window.left, clientOrigin.y - window.top);
        OffsetRect(&window, -window.left, -window.top);
        // Fill the frame around the buttons, then draw the grip as a raised bar.
        ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
        FillRect(dc, &window, GetSysColorBrush(COLOR_BTNFACE));
        if (GripSize() > 0) {
            // On a horizontal bar the grip covers x from 3 to 6 and leaves 2 pixels above and
            // below; on a vertical bar the two axes change places.
            bool horizontal = IsHorizontal() || !(m_dwStyle & CBRS_ALIGN_ANY);
            RECT grip = horizontal ? RECT{kBarBorder + 1, kBarBorder, kBarBorder + 4, window.bottom - kBarBorder}
                                   : RECT{kBarBorder, kBarBorder + 1, window.right - kBarBorder, kBarBorder + 4};
            DrawEdge(dc, &grip, BDR_RAISEDINNER, BF_RECT);
        }
        return 0;
    }
    case WM_NCHITTEST: {
        // The grip and the border of a docked bar are its handle.
        LRESULT hit = CControlBar::WindowProc(message, wParam, lParam);
        // Reporting a caption makes the following button press arrive as WM_NCLBUTTONDOWN with
        // HTCAPTION, which starts the drag below. A floating bar keeps the normal answer.
        if (hit != HTCLIENT && !IsFloating() && m_pDockSite)
            return HTCAPTION;
        return hit;
    }
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION) {
            // The coordinates go through short because they are negative on a monitor left of or
            // above the primary one: 0xFFF6 must become -10, not 65526. Returning 0 keeps the
            // default handling from starting its own window move.
            BeginDrag(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return 0;
        }
        break;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && m_pDockSite) {
            // A double click on the grip lets the bar float where it is.
            RECT rect{};
            GetWindowRect(m_hWnd, &rect);
            m_pDockSite->FloatControlBar(this, POINT{rect.left, rect.top});
            return 0;
        }
        break;
    case WM_LBUTTONDOWN: {
        // Pressing on the bar but not on a button drags the bar too.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // A negative result means the point is on no button. The hit test needs client coordinates
        // and BeginDrag needs screen coordinates, so the conversion comes after the test.
        if (m_pDockSite && SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)) < 0) {
            ClientToScreen(m_hWnd, &point);
            BeginDrag(point);
            return 0;
        }
        break;
    }
    case WM_SYSCOLORCHANGE:
        // The pictures follow the new button colours.
        CControlBar::WindowProc(message, wParam, lParam);
        if (m_nBitmapId)
            AddMappedBitmap();
        return 0;
    case WM_NCDESTROY:
        // Freed before the message is passed on, because the end of the window can lead to
        // PostNcDestroy, which may delete the object.
        ReleaseImageList();
        break;
    default:
        break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

// Loads a bitmap resource and replaces certain palette entries with system colours, so pictures
// fit the current scheme. It accepts uncompressed bitmaps of at most 8 bits per pixel, because
// only those have a palette to change. The caller owns the bitmap returned; null means it was
// missing or unsuitable.
HBITMAP AfxLoadSysColorBitmap(HINSTANCE instance, UINT resourceId) {
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(2));
    if (!resource)
        return nullptr;
    HGLOBAL loaded = LoadResource(instance, resource);
    auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    DWORD size = SizeofResource(instance, resource);
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    if (header.biSize < sizeof header || header.biBitCount > 8 || header.biCompression != BI_RGB ||
        header.biWidth <= 0 || header.biHeight == 0)
        return nullptr;
    // A colour count of 0 in the header stands for the full palette of that depth, for example 16
    // entries at 4 bits.
    DWORD colours = header.biClrUsed ? header.biClrUsed : (1u << header.biBitCount);
    DWORD paletteBytes = colours * sizeof(RGBQUAD);
    // Rows are padded to whole 32-bit units: 80 pixels at 4 bits are 320 bits, so (320 + 31) / 32
    // = 10 units or 40 bytes.
    DWORD stride = ((static_cast<DWORD>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
    // A negative height marks a bitmap stored from the top row down; the number of rows is its
    // absolute value.
    DWORD rows = static_cast<DWORD>(header.biHeight > 0 ? header.biHeight : -header.biHeight);
    if (colours > 256 || size < header.biSize + paletteBytes + stride * rows)
        return nullptr;

    // A private copy of header and palette, with the four standard greys and black mapped.
    std::vector<BYTE> info(header.biSize + paletteBytes);
    std::memcpy(info.data(), data, info.size());
    auto* palette = reinterpret_cast<RGBQUAD*>(info.data() + header.biSize);
    struct Mapping {
        COLORREF from;
        int sysColor;
    };
    const Mapping mappings[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
                                {RGB(128, 128, 128), COLOR_BTNSHADOW},
                                {RGB(192, 192, 192), COLOR_BTNFACE},
                                {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
    for (DWORD i = 0; i < colours; ++i) {
        // The comparison uses the entry's original colour and stops at the first match, so a
        // system colour that happens to equal another source colour is not mapped a second time.
        COLORREF entry = RGB(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
        for (const Mapping& mapping : mappings) {
            if (entry == mapping.from) {
                COLORREF to = GetSysColor(mapping.sysColor);
                // RGBQUAD stores blue first, so the components are given in the opposite order to
                // RGB().
                palette[i] = RGBQUAD{GetBValue(to), GetGValue(to), GetRValue(to), 0};
                break;
            }
        }
    }
    WindowDC screen(nullptr);
    return CreateDIBitmap(screen.get(), reinterpret_cast<BITMAPINFOHEADER*>(info.data()), CBM_INIT,
                          data + header.biSize + paletteBytes, reinterpret_cast<BITMAPINFO*>(info.data()),
                          DIB_RGB_COLORS);
}

// ---------------------------------------------------------------------------------------------
// CStatusBar

const CRuntimeClass CStatusBar::classCStatusBar = {"CStatusBar", sizeof(CStatusBar), 0xFFFF, nullptr,
                                                   &CControlBar::classCControlBar};
const CRuntimeClass* CStatusBar::GetRuntimeClass() const { return &classCStatusBar; }

// The size grip is added only when the parent has a sizing border. As with the toolbar, the CCS_
// flags leave position and size to the frame's layout.
BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    m_dwStyle = style & CBRS_ALL;
    DWORD windowStyle = WindowStyleOf(style) | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (parent && (GetWindowLongW(parent->m_hWnd, GWL_STYLE) & WS_THICKFRAME))
        windowStyle |= SBARS_SIZEGRIP;
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEW, nullptr, windowStyle, RECT{0, 0, 0, 0}, parent, id))
        return FALSE;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(StatusFont()), FALSE);
    m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
    if (m_pDockSite)
        m_pDockSite->AddControlBar(this);
    return TRUE;
}

// Replaces all panes. ID_SEPARATOR marks a pane without a string of its own; every other id must
// have a string resource, or the call stops with FALSE and the parts of the control are not
// updated.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        Pane pane{ids[i], L"", 0, true};
        if (pane.id != ID_SEPARATOR && !AfxLoadString(pane.id, pane.text))
            return FALSE;
        // The message pane starts at a quarter of the screen and stretches; the others fit their text.
        pane.width = pane.id == ID_SEPARATOR ? GetSystemMetrics(SM_CXSCREEN) / 4
                                             : TextExtent(StatusFont(), pane.text).cx + kPaneMargin;
        m_panes.push_back(pane);
    }
    UpdateParts();
    for (int i = 0; i < count; ++i)
        ShowPane(i);
    return TRUE;
}

void CStatusBar::UpdateParts() {
    if (m_panes.empty() || !m_hWnd)
        return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // Room is kept at the right for the size grip, so that it does not cover the last pane's text.
    int grip = (GetWindowLongW(m_hWnd, GWL_STYLE) & SBARS_SIZEGRIP) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    std::vector<int> edges(m_panes.size());
    int right = client.right - grip;
    // Fixed panes from the right; the message pane takes what is left.
    for (std::size_t i = m_panes.size(); i-- > 1;) {
        // The loop runs from the last pane down to index 1. Example: client width 800, grip 17 and
        // pane widths 480, 60 and 40 give edges 743 and 783 for panes 1 and 2, and 683 is left for
        // pane 0.
        edges[i] = right;
        right -= m_panes[i].width;
    }
    // When the window is too narrow for the fixed panes the first one shrinks to nothing instead
    // of getting a negative edge.
    edges[0] = std::max(right, 0);
    // An edge of -1 lets the last part run to the window's right border, under the grip. With a
    // single pane this replaces the value just set, so that pane fills the bar.
    edges.back() = -1;
    SendMessage(SB_SETPARTS, static_cast<WPARAM>(edges.size()), reinterpret_cast<LPARAM>(edges.data()));
    for (int i = 0; i < GetCount(); ++i)
        ShowPane(i);
}

// Sends a pane's current text to the control, or an empty text while the pane is disabled. The
// index must be valid; the callers check it or stay within the pane count.
void CStatusBar::ShowPane(int index) {
    const Pane& pane = m_panes[static_cast<std::size_t>(index)];
    WPARAM part = static_cast<WPARAM>(index) | (index == 0 ? SBT_NOBORDERS : 0);
    SendMessage(SB_SETTEXTW, part, reinterpret_cast<LPARAM>(pane.enabled ? pane.text.c_str() : L""));
}

// A null text counts as empty. Setting the same text again returns TRUE without redrawing, which
// matters because update handlers may repeat it often. The text of a disabled pane is stored and
// appears once the pane is enabled.
BOOL CStatusBar::SetPaneText(int index, const wchar_t* text, BOOL) {
    if (index < 0 || index >= GetCount())
        return FALSE;
    Pane& pane = m_panes[static_cast<std::size_t>(index)];
    std::wstring newText = text ? text : L"";
    if (pane.text == newText)
        return TRUE;
    pane.text = std::move(newText);
    ShowPane(index);
    return TRUE;
}

// Returns what the user sees, so a disabled pane gives an empty string although its text is kept.
std::wstring CStatusBar::GetPaneText(int index) const {
    if (index < 0 || index >= GetCount())
        return L"";
    const Pane& pane = m_panes[static_cast<std::size_t>(index)];
    return pane.enabled ? pane.text : L"";
}

void CStatusBar::EnablePaneText(int index, BOOL enable) {
    if (index < 0 || index >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<std::size_t>(index)];
    if (pane.enabled == (enable != FALSE))
        return;
    pane.enabled = enable != FALSE;
    ShowPane(index);
}

// The width is only a large value, as the bar is meant to span the frame; the height follows the
// font. With a text height of 15 and a vertical border of 2 it is 15 + 4 + 6 = 25.
SIZE CStatusBar::CalcFixedLayout(BOOL, BOOL) {
    int borders[3] = {0, 0, 0};
    SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    int textHeight = TextExtent(StatusFont(), L"").cy;
    return {32767, textHeight + 2 * borders[1] + 6};
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL) {
    // Panes are never disabled for lack of a handler: the message pane has none.
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].id;
        if (state.m_nID != ID_SEPARATOR)
            state.DoUpdate(target, FALSE);
    }
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) {
        // The control takes its new size first. The part edges are fixed positions, so they are
        // then computed again to keep the right-hand panes at the right border.
        LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
        UpdateParts();
        return result;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// CDockBar

const CRuntimeClass CDockBar::classCDockBar = {"CDockBar", sizeof(CDockBar), 0xFFFF, nullptr,
                                               &CControlBar::classCControlBar};
const CRuntimeClass* CDockBar::GetRuntimeClass() const { return &classCDockBar; }

BOOL CDockBar::Create(CFrameWnd* frame, DWORD alignStyle, UINT id) {
    // The dock bar deletes itself in PostNcDestroy, so it must be created with new and not deleted
    // by its owner after its window is destroyed.
    m_bAutoDelete = true;
    m_dwStyle = alignStyle;
    const wchar_t* className =
        AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr);
    if (!CWnd::CreateEx(0, className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, RECT{0, 0, 0, 0},
                        frame, id))
        return FALSE;
    m_pDockSite = frame;
    return TRUE;
}

// Moves a bar into this dock bar, taking it out of another one first so that two lists never hold
// it. A bar already here is not added twice, but its style and frame are refreshed.
void CDockBar::DockBar(CControlBar* bar) {
    if (bar->m_pDockBar && bar->m_pDockBar != this)
        bar->m_pDockBar->RemoveBar(bar);
    if (std::find(m_arrBars.begin(), m_arrBars.end(), bar) == m_arrBars.end())
        m_arrBars.push_back(bar);
    bar->m_pDockBar = this;
    // The bar takes over this edge's alignment and keeps its other style bits. This must precede
    // SWP_FRAMECHANGED below, which makes the bar recompute its frame and so place the grip
    // according to these bits.
    bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | (m_dwStyle & CBRS_ALIGN_ANY);
    SetParent(bar->m_hWnd, m_hWnd);
    SetWindowPos(bar->m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Only drops the links between the two; the bar's window keeps its parent. The test protects a bar
// that already belongs to another dock bar.
void CDockBar::RemoveBar(CControlBar* bar) {
    std::erase(m_arrBars, bar);
    if (bar->m_pDockBar == this)
        bar->m_pDockBar = nullptr;
}

bool CDockBar::HasVisibleBars() const {
    return std::any_of(m_arrBars.begin(), m_arrBars.end(), [](CControlBar* bar) { return bar->IsVisible(); });
}

// Returns only the thickness the frame must reserve; the other dimension stays 0. Bars of 200 x 30
// and 100 x 26 on a horizontal edge give {0, 30}. With no visible bar the dock bar takes no room.
SIZE CDockBar::CalcFixedLayout(BOOL, BOOL horizontal) {
    SIZE size{0, 0};
    for (CControlBar* bar : m_arrBars) {
        if (!bar->IsVisible())
            continue;
        SIZE barSize = bar->CalcFixedLayout(FALSE, horizontal);
        if (horizontal)
            size.cy = std::max(size.cy, barSize.cy);
        else
            size.cx = std::max(size.cx, barSize.cx);
    }
    return size;
}

// Places the visible bars end to end in list order, each at its own fixed size: bars 200 and 100
// wide start at 0 and 200. Hidden bars leave no gap.
void CDockBar::LayoutBars() {
    bool horizontal = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    int offset = 0;
    for (CControlBar* bar : m_arrBars) {
        if (!bar->IsVisible())
            continue;
        SIZE size = bar->CalcFixedLayout(FALSE, horizontal);
        if (horizontal)
            SetWindowPos(bar->m_hWnd, nullptr, offset, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        else
            SetWindowPos(bar->m_hWnd, nullptr, 0, offset, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        offset += horizontal ? size.cx : size.cy;
    }
}

LRESULT CDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Commands and notifications of the docked bars belong to the frame.
    if ((message == WM_COMMAND || message == WM_NOTIFY) && m_pDockSite && m_pDockSite->m_hWnd)
        return m_pDockSite->SendMessage(message, wParam, lParam);
    return CControlBar::WindowProc(message, wParam, lParam);
}
