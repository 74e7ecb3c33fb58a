#include "bars/toolbar.h"
#include "bars/toolframe.h"
#include "base/dpi.h"
#include "windows/dragloop.h"
#include "base/handles.h"
#include "base/resources.h"
#include "base/startupmarks.h"
#include "bars/sysbitmap.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {
// At 100 %; the bar scales them to its DPI.
constexpr int kGripSize = 8;    // room for the grip at the bar's leading edge
constexpr int kBarBorder = 2;   // space around the buttons
constexpr int kButtonEdges = 7; // what a button adds around its picture
constexpr WORD kToolbarResourceType = 241;

class CToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override {
        m_bEnableChanged = true;
        HWND toolbar = m_pOther->m_hWnd;
        BOOL enabled = static_cast<BOOL>(SendMessageW(toolbar, TB_ISBUTTONENABLED, m_nID, 0));
        if ((enabled != 0) != (on != 0))
            SendMessageW(toolbar, TB_ENABLEBUTTON, m_nID, MAKELONG(on ? TRUE : FALSE, 0));
    }
    void SetCheck(int check) override {
        HWND toolbar = m_pOther->m_hWnd;
        BOOL checked = static_cast<BOOL>(SendMessageW(toolbar, TB_ISBUTTONCHECKED, m_nID, 0));
        if ((checked != 0) != (check != 0))
            SendMessageW(toolbar, TB_CHECKBUTTON, m_nID, MAKELONG(check ? TRUE : FALSE, 0));
    }
    void SetText(const wchar_t*) override {}
};

} // namespace

const CRuntimeClass CToolBar::classCToolBar = {"CToolBar", 0xFFFF, nullptr, &CControlBar::classCControlBar};
const CRuntimeClass* CToolBar::GetRuntimeClass() const { return &classCToolBar; }

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, RECT, UINT id) {
    AfxStartupMark("toolbar: create");
    m_dwStyle = style & CBRS_ALL;
    DWORD windowStyle = WindowStyleOf(style) | ctrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (m_dwStyle & CBRS_TOOLTIPS)
        windowStyle |= TBSTYLE_TOOLTIPS;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEW, nullptr, windowStyle, RECT{0, 0, 0, 0}, parent, id))
        return FALSE;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    JoinDockSite(parent);
    if (CBarSite* site = GetDockSite()) {
        // Button clicks and tooltip requests go straight to the frame, wherever the bar sits.
        SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(site->Frame().m_hWnd));
    }
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT resourceId) {
    AfxStartupMark("toolbar: load");
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(kToolbarResourceType));
    if (!resource)
        return FALSE;
    HGLOBAL loaded = LoadResource(instance, resource);
    auto* data = loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
    DWORD size = SizeofResource(instance, resource);
    // Version, image width, image height, item count, then the items.
    if (!data || size < 8 || data[0] != 1 || size < 8u + 2u * data[3])
        return FALSE;
    m_sizeImage = {data[1], data[2]};
    m_sizeButton = {data[1] + kButtonEdges, data[2] + kButtonEdges};
    std::vector<UINT> ids(data + 4, data + 4 + data[3]);
    const SIZE shown = ShownImageSize();
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(shown.cx, shown.cy));
    if (!LoadBitmap(resourceId))
        return FALSE;
    AfxStartupMark("toolbar: buttons");
    return SetButtons(ids.data(), static_cast<int>(ids.size()));
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    std::vector<TBBUTTON> buttons(static_cast<std::size_t>(count));
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON& button = buttons[static_cast<std::size_t>(i)];
        button = TBBUTTON{};
        if (ids[i] == 0) {
            button.iBitmap = Scaled(kGripSize); // a separator's width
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
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(Scaled(m_sizeButton.cx), Scaled(m_sizeButton.cy)));
    return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT resourceId) {
    m_nBitmapId = resourceId;
    return AddMappedBitmap();
}

void CToolBar::ReleaseImageList() {
    m_imageList.reset();
    m_disabledList.reset();
}

namespace {

// The strip's pictures in an image list, each of `size`, with the ground left out by a mask.
UniqueImageList MaskedList(HBITMAP strip, SIZE size, int images) {
    UniqueImageList list(ImageList_Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, images, 0));
    if (list && ImageList_AddMasked(list.get(), strip, GetSysColor(COLOR_BTNFACE)) < 0)
        list.reset();
    return list;
}

} // namespace

BOOL CToolBar::AddMappedBitmap() {
    UniqueBitmap strip(AfxLoadSysColorBitmap(AfxGetResourceHandle(), m_nBitmapId));
    if (!strip)
        return FALSE;
    BITMAP info{};
    GetObjectW(strip.get(), sizeof info, &info);
    const int images = m_sizeImage.cx > 0 ? info.bmWidth / m_sizeImage.cx : 0;
    // The one strip of pictures, scaled to the bar's DPI image by image; at its own size it is
    // used as it is.
    const SIZE shown = ShownImageSize();
    const bool ownSize = shown.cx == m_sizeImage.cx && shown.cy == m_sizeImage.cy;
    UniqueBitmap bitmap(
        ownSize ? strip.release()
                : AfxScaleButtonBitmap(strip.get(), {images * shown.cx, shown.cy}, GetSysColor(COLOR_BTNFACE)));
    if (!bitmap)
        return FALSE;
    // The greyed pictures of disabled buttons are made here from the pictures as shown: the
    // control's own greying drew the pages of Copy and Paste as grey blocks at 150 %, where at
    // 100 % it drew their lines. The etched copy moves by the whole factor, so 200 % is 100 %
    // doubled.
    const int emboss = static_cast<int>(std::max<LONG>(1, m_sizeImage.cy > 0 ? shown.cy / m_sizeImage.cy : 1));
    UniqueBitmap greyed(AfxGreyButtonBitmap(bitmap.get(), GetSysColor(COLOR_BTNFACE), emboss));
    if (!greyed)
        return FALSE;
    UniqueImageList list = MaskedList(bitmap.get(), shown, images);
    UniqueImageList disabledList = MaskedList(greyed.get(), shown, images);
    if (!list || !disabledList)
        return FALSE;
    SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list.get()));
    SendMessage(TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(disabledList.get()));
    m_imageList = std::move(list);
    m_disabledList = std::move(disabledList);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return TRUE;
}

int CToolBar::GetCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }

UINT CToolBar::GetItemID(int index) const {
    TBBUTTON button{};
    if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)))
        return 0;
    return static_cast<UINT>(button.idCommand);
}

int CToolBar::GripSize() const { return (m_dwStyle & CBRS_GRIPPER) && !IsFloating() ? Scaled(kGripSize) : 0; }

int CToolBar::Scaled(int atNormalDpi) const { return AfxScaleToDpi(atNormalDpi, AfxDpiOfWindow(m_hWnd)); }

void CToolBar::FollowDpi() {
    std::vector<UINT> ids;
    for (int i = 0; i < GetCount(); ++i)
        ids.push_back(GetItemID(i));
    const SIZE shown = ShownImageSize();
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(shown.cx, shown.cy));
    if (m_nBitmapId)
        AddMappedBitmap();
    SetButtons(ids.data(), static_cast<int>(ids.size()));
    if (!IsFloating()) {
        if (CBarSite* site = GetDockSite())
            site->layOut();
    } else if (auto* tool = dynamic_cast<CMiniDockFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)))) {
        tool->RecalcLayout();
    }
}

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
            if (x > 0 && x + static_cast<int>(button.iBitmap) + buttonWidth > width) {
                wraps[at - 1] = true;
                wraps[at] = true;
                x = 0;
            } else {
                x += static_cast<int>(button.iBitmap);
            }
            continue;
        }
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
        if (wanted != state) {
            info.fsState = wanted;
            SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
            changed = true;
        }
    }
    if (changed)
        InvalidateRect(m_hWnd, nullptr, TRUE); // the control leaves the old places painted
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
    SIZE border{2 * Scaled(kBarBorder), 2 * Scaled(kBarBorder)};
    if (!IsFloating()) {
        if (horizontal)
            border.cx += GripSize();
        else
            border.cy += GripSize();
    }
    return {items.cx + border.cx, items.cy + border.cy};
}

SIZE CToolBar::CalcDynamicLayout(int length, BOOL byHeight) {
    const SIZE border{2 * Scaled(kBarBorder), 2 * Scaled(kBarBorder)};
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
            x += separator ? static_cast<int>(button.iBitmap) : LOWORD(SendMessage(TB_GETBUTTONSIZE));
            if (!separator)
                rowWidths.push_back(x);
        }
        int bestMiss = INT_MAX;
        for (int rowWidth : rowWidths) {
            int miss = std::abs(WrapItems(rowWidth).cy + border.cy - length);
            if (miss < bestMiss) {
                bestMiss = miss;
                width = rowWidth;
            }
        }
    }
    SIZE items = WrapItems(std::max(width, 0));
    m_nFloatLength = items.cx + border.cx;
    return {items.cx + border.cx, items.cy + border.cy};
}

void CToolBar::DrawRowSeparators(HDC dc) {
    // A separator on a row of its own stands between groups stacked one above the other: it is a
    // horizontal line across the bar, where the control draws a short upright one.
    RECT client{};
    GetClientRect(m_hWnd, &client);
    for (int i = 0; i < GetCount(); ++i) {
        TBBUTTON button{};
        RECT item{};
        if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button)) ||
            !(button.fsStyle & BTNS_SEP) || !(button.fsState & TBSTATE_WRAP) ||
            !SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)))
            continue;
        RECT row{client.left, item.top, client.right, item.bottom};
        FillRect(dc, &row, GetSysColorBrush(COLOR_BTNFACE));
        const int middle = (item.top + item.bottom) / 2;
        RECT line{client.left + 1, middle - 1, client.right - 1, middle + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    }
}

void CToolBar::OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) {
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

void CToolBar::FollowPointer(POINT point) {
    UINT id = 0;
    int index = static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
    TBBUTTON button{};
    if (index >= 0 && SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)) &&
        !(button.fsStyle & BTNS_SEP))
        id = static_cast<UINT>(button.idCommand);
    if (id == 0) {
        EndFlyBy();
        return;
    }
    if (m_nFlyById == 0) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        TrackMouseEvent(&track);
    }
    m_nFlyById = id;
}

void CToolBar::EndFlyBy() {
    if (m_nFlyById == 0)
        return;
    // The same notice the control sends when its hot button is left, to whoever takes its notices.
    NMTBHOTITEM hot{};
    hot.hdr.hwndFrom = m_hWnd;
    hot.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    hot.hdr.code = TBN_HOTITEMCHANGE;
    hot.idOld = static_cast<int>(m_nFlyById);
    hot.dwFlags = HICF_MOUSE | HICF_LEAVING;
    m_nFlyById = 0;
    HWND target = GetDockSite() ? GetDockSite()->Frame().m_hWnd : ::GetParent(m_hWnd);
    if (target)
        ::SendMessageW(target, WM_NOTIFY, hot.hdr.idFrom, reinterpret_cast<LPARAM>(&hot));
}

LRESULT CToolBar::OnNcCalcSize(WPARAM wParam, LPARAM lParam) {
    // Room for the grip at the leading edge and a small border all round.
    LRESULT result = CWnd::WindowProc(WM_NCCALCSIZE, wParam, lParam);
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (IsHorizontal() || !(m_dwStyle & CBRS_ALIGN_ANY))
        rect->left += GripSize();
    else
        rect->top += GripSize();
    InflateRect(rect, -Scaled(kBarBorder), -Scaled(kBarBorder));
    return result;
}

void CToolBar::OnNcPaint() {
    NonClientDC frameDC(m_hWnd);
    HDC dc = frameDC.get();
    if (!dc)
        return;
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    POINT clientOrigin{0, 0};
    ClientToScreen(m_hWnd, &clientOrigin);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    OffsetRect(&client, clientOrigin.x - window.left, clientOrigin.y - window.top);
    OffsetRect(&window, -window.left, -window.top);
    // Fill the frame around the buttons, then draw the grip as a raised bar.
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    FillRect(dc, &window, GetSysColorBrush(COLOR_BTNFACE));
    if (GripSize() > 0) {
        bool horizontal = IsHorizontal() || !(m_dwStyle & CBRS_ALIGN_ANY);
        // A raised line three pixels thick at 100 %, one in from the border.
        const int border = Scaled(kBarBorder);
        const int start = border + Scaled(1);
        const int end = border + Scaled(4);
        RECT grip = horizontal ? RECT{start, border, end, window.bottom - border}
                               : RECT{border, start, window.right - border, end};
        DrawEdge(dc, &grip, BDR_RAISEDINNER, BF_RECT);
    }
}

LRESULT CToolBar::OnNcHitTest(WPARAM wParam, LPARAM lParam) {
    // The grip and the border of a docked bar are its handle.
    LRESULT hit = CWnd::WindowProc(WM_NCHITTEST, wParam, lParam);
    if (hit != HTCLIENT && !IsFloating() && GetDockSite())
        return HTCAPTION;
    return hit;
}

bool CToolBar::OnGripDoubleClick() {
    if (!GetDockSite())
        return false;
    // A double click on the grip lets the bar float where it floated last.
    GetDockSite()->floatAgain(this);
    return true;
}

bool CToolBar::OnPressBetweenButtons(POINT point) {
    // Pressing on the bar but not on a button drags the bar too.
    if (!GetDockSite() || SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)) >= 0)
        return false;
    ClientToScreen(m_hWnd, &point);
    BeginDrag(point);
    return true;
}

void CToolBar::ShowTipsAlways() {
    if (m_tipsAlways)
        return;
    // Asked for at the pointer's first move, not at creation: the control makes its tip window
    // when first asked for it, and at start-up that is one top-level window more to make, and
    // to keep above the frame as it is shown, before anyone points at a button.
    if (HWND tips = reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS))) {
        // Floating, the bar sits in a tool frame that never becomes active (the main frame
        // keeps the keyboard), and a tip control shows tips only over a window inside the
        // active one unless told to show them always.
        SetWindowLongW(tips, GWL_STYLE, GetWindowLongW(tips, GWL_STYLE) | TTS_ALWAYSTIP);
        // Made while the bar floats, the tip window belongs to the tool frame, and would go
        // with it when the bar docks again: it belongs to the frame the bar docks in.
        if (CBarSite* site = GetDockSite(); site && GetWindow(tips, GW_OWNER) != site->Frame().m_hWnd)
            SetWindowLongPtrW(tips, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(site->Frame().m_hWnd));
        m_tipsAlways = true;
    }
}

void CToolBar::OnPaint() {
    PaintDC paint(m_hWnd);
    if (!paint.get())
        return;
    CWnd::WindowProc(WM_PAINT, reinterpret_cast<WPARAM>(paint.get()), 0);
    DrawRowSeparators(paint.get());
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE: {
        ShowTipsAlways();
        LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        FollowPointer(AfxPointOf(lParam));
        return result;
    }
    case WM_MOUSELEAVE: {
        LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        EndFlyBy();
        return result;
    }
    case WM_NCCALCSIZE:
        return OnNcCalcSize(wParam, lParam);
    case WM_NCPAINT:
        OnNcPaint();
        return 0;
    case WM_NCHITTEST:
        return OnNcHitTest(wParam, lParam);
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION) {
            BeginDrag(AfxPointOf(lParam));
            return 0;
        }
        break;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && OnGripDoubleClick())
            return 0;
        break;
    case WM_LBUTTONDOWN:
        if (OnPressBetweenButtons(AfxPointOf(lParam)))
            return 0;
        break;
    case WM_PAINT:
        if (wParam != 0)
            break; // asked to draw into a given context: the control's own drawing
        OnPaint();
        return 0;
    case WM_SYSCOLORCHANGE:
        // The pictures follow the new button colours.
        CWnd::WindowProc(message, wParam, lParam);
        if (m_nBitmapId)
            AddMappedBitmap();
        return 0;
    case kDpiChangedAfterParentMessage:
        FollowDpi();
        return 0;
    case WM_NCDESTROY:
        ReleaseImageList();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
