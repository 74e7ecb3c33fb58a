// The toolbar: a row of picture buttons from a toolbar resource and its bitmap, dockable on any
// edge of its frame or floating.
#pragma once

#include "bars/controlbar.h"
#include "base/handles.h"

#include <commctrl.h>

inline void CloseImageList(HIMAGELIST list) { ImageList_Destroy(list); }
using UniqueImageList = UniqueHandle<HIMAGELIST, CloseImageList>;

class CToolBar : public CControlBar {
public:
    static const CRuntimeClass classCToolBar;
    const CRuntimeClass* GetRuntimeClass() const override;

    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, RECT borders, UINT id = 0xE800);
    // Reads toolbar resource (type 241) and bitmap of the same number.
    BOOL LoadToolBar(UINT resourceId);
    BOOL SetButtons(const UINT* ids, int count);
    BOOL LoadBitmap(UINT resourceId);
    int GetCount() const;
    UINT GetItemID(int index) const;
    SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    SIZE CalcDynamicLayout(int length, BOOL byHeight) override;
    void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) override;

    // The sizes at 100 %, as the resource gives them; the bar shows them scaled to its DPI.
    SIZE m_sizeImage{16, 15};
    SIZE m_sizeButton{23, 22};
    SIZE ShownImageSize() const { return {Scaled(m_sizeImage.cx), Scaled(m_sizeImage.cy)}; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    UINT m_nBitmapId = 0;
    UINT m_nFlyById = 0; // the button under the pointer, whose prompt the frame shows
    // The control reports the pointer's leave only for a button it made hot, never for a greyed
    // one: the bar follows the pointer itself so that every prompt goes when the pointer leaves.
    void FollowPointer(POINT point);
    void EndFlyBy();
    // Its tips shown even while the bar floats in a tool frame that is never active.
    void ShowTipsAlways();
    bool m_tipsAlways = false;
    // The pictures and their greyed copies: the control only borrows them.
    UniqueImageList m_imageList;
    UniqueImageList m_disabledList;
    BOOL AddMappedBitmap();
    int GripSize() const;
    // A length given for 100 %, at the bar's DPI.
    int Scaled(int atNormalDpi) const;
    // The pictures, buttons and separators again at the bar's DPI, after it changed.
    void FollowDpi();
    // Wraps the items into rows no wider than `width` (0: one item a row) and returns the size
    // the buttons then cover.
    SIZE WrapItems(int width);
    void ReleaseImageList();
    void DrawRowSeparators(HDC dc);
    // Handlers of the window procedure.
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    void OnNcPaint();
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    bool OnGripDoubleClick();
    bool OnPressBetweenButtons(POINT point);
    void OnPaint();
};
