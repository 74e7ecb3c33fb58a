// Control bars: the strips of buttons or panes a frame shows along its edges or in a tool frame
// of their own, and what they may ask of the place where they stand.
#pragma once

#include "windows/wnd.h"

#include <functional>
#include <optional>

class CDockBar;
class CDockSite;
class CMiniDockFrameWnd;
class CBarSite;

// Bar styles, kept in the bar object beside its window styles.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_ALL = 0x0040FFFF;

class CControlBar : public CWnd {
public:
    static const CRuntimeClass classCControlBar;
    const CRuntimeClass* GetRuntimeClass() const override;

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style) { m_dwStyle = style; }
    void EnableDocking(DWORD dockStyle);
    BOOL IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
    BOOL IsHorizontal() const { return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }
    BOOL IsVisible() const;

    // The size the bar wants when laid out along an edge (horizontal or vertical).
    virtual SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal);
    // The size the bar takes when floating with its items wrapped to fit `length` pixels of
    // width (or of height, with byHeight); the bar lays itself out that way.
    virtual SIZE CalcDynamicLayout(int length, BOOL byHeight);
    // The size the bar takes floating, wrapped as it was when it floated last.
    SIZE CalcFloatingLayout() { return CalcDynamicLayout(m_nFloatLength, FALSE); }
    // Lets the user drag the bar from this screen point: it docks or floats where it is dropped.
    void BeginDrag(POINT cursor);
    // Updates the state of the bar's commands by routing update requests to the target.
    virtual void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) = 0;

    // Where the bar is: its frame's dock site, the dock bar that holds it (null while it
    // floats), the tool frame that holds it (null while docked), the dock bar it left last.
    CBarSite* GetDockSite() const { return m_pDockSite; }
    CDockBar* GetDockBar() const { return m_pDockBar; }
    CMiniDockFrameWnd* GetFloatFrame() const { return m_pFloatFrame; }
    UINT GetLastDockId() const { return m_nLastDockId; }

protected:
    // Joins the dock site of the parent, when the parent keeps one (a frame does).
    void JoinDockSite(CWnd* parent);
    void PostNcDestroy() override;
    // Splits bar styles from window styles: the bar keeps the CBRS_ bits, the window the rest.
    static DWORD WindowStyleOf(DWORD style) { return style & ~CBRS_ALL; }

    DWORD m_dwStyle = 0;        // CBRS_ bits
    int m_nFloatLength = 32767; // the width its items wrap to while floating

private:
    friend class CDockSite; // the one that moves bars
    DWORD m_dwDockStyle = 0;
    CBarSite* m_pDockSite = nullptr;
    CDockBar* m_pDockBar = nullptr;
    CMiniDockFrameWnd* m_pFloatFrame = nullptr;
    UINT m_nLastDockId = 0;
    std::optional<POINT> m_lastFloatPlace; // its tool frame's top-left corner when it last docked
};

// What a control bar and the tool frame that holds it may ask of the place where the frame's bars
// stand. The frame's dock site (bars/docking.h) is that place, and it alone moves bars; it fills
// in each request with its own work. Bars and tool frames ask only through these, so that they
// stand below it and know none of its names.
class CBarSite {
public:
    explicit CBarSite(CWnd& frame) : m_frame(frame) {}
    CBarSite(const CBarSite&) = delete;
    CBarSite& operator=(const CBarSite&) = delete;

    CWnd& Frame() const { return m_frame; }

    // A bar made as the frame's child is counted among its bars.
    std::function<void(CControlBar* bar)> join;
    // A bar that goes is forgotten, wherever it stands.
    std::function<void(CControlBar* bar)> leave;
    // The user drags the bar from this screen point: it docks or floats where it is dropped.
    std::function<void(CControlBar* bar, POINT start)> drag;
    // The bar floats where it floated last, or where it stands when it never floated.
    std::function<void(CControlBar* bar)> floatAgain;
    // The floating bar docks again on the dock bar it left last; its tool frame goes.
    std::function<void(CControlBar* bar)> dockAgain;
    // The bar is hidden, with its tool frame while it floats, and the frame laid out.
    std::function<void(CControlBar* bar)> hide;
    // The frame lays out its edges again (a bar changed its size).
    std::function<void()> layOut;

private:
    CWnd& m_frame;
};
