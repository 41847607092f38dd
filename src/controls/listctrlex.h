#pragma once
// The report list of the table editors: cells the user edits in place, in a
// text box or by picking from a drop-down list of values; single cells
// coloured; the full text of the cell under the mouse as a tooltip.
#include <memory>
#include <string>
#include <vector>

#include "controls/listcells.h"
#include "platform/window/ctl_hooks.h"
#include "platform/window/wnd.h"

class CEditEx;
class CComboBoxExt;

class CListCtrlEx : public platform::CListCtrl {
public:
    // Control ids of the in-place editors.
    static constexpr int kEditId = 100;
    static constexpr int kComboId = 110;

    CListCtrlEx();
    virtual ~CListCtrlEx();
    CListCtrlEx(const CListCtrlEx&) = delete;
    CListCtrlEx& operator=(const CListCtrlEx&) = delete;

    // Takes over the list control nID of pParent.
    bool SubclassDlgItem(int nID, platform::CWnd* pParent);

    // -1 as the row (or column) makes every row (or column) editable.
    void AddEditableCell(int nRow, int nCol);
    // The values must be at least one and hold no '$'.
    void AddComboCell(int nRow, int nCol, const std::vector<std::string>& items);
    // Colours one cell (0x00BBGGRR) and redraws the list at once.
    void SetColoredCell(int nRow, int nCol, controls::Colour crText, controls::Colour crBack);
    // Forgets every cell colour (all cells black on white again) and redraws.
    void RemoveAllColoredCells();
    // The same without the redraw, for marking many cells: call RedrawNow()
    // once after the last.
    void SetColoredCellDeferred(int nRow, int nCol, controls::Colour crText,
                                controls::Colour crBack);
    void RedrawNow();
    // Every column as wide as the wider of its contents and its header text.
    void FitColumnWidths();
    void GetEditingCell(int* pRow, int* pCol) const;

    // Handlers of the list's own events.
    void OnLButtonDown(platform::Point point);
    void OnRButtonDown(platform::Point point);
    void OnHScroll();
    void OnVScroll();
    void OnCustomDraw(int nItem, int nSubItem, controls::Colour* pText,
                      controls::Colour* pBack) const;
    // Tooltips: the tool under a point (row x 1024 + column + 1, -1 for none)
    // with the cell's rectangle, and the text of a tool (false for id 0).
    int OnToolHitTest(platform::Point point, platform::Rect* pRect) const;
    int CellRectFromPoint(platform::Point point, platform::Rect* pCellRect, int* pCol) const;
    bool OnToolTipText(int nID, std::string* pText) const;

    // The in-place editors, when they exist.
    CEditEx* InPlaceEdit() const { return m_pEdit.get(); }
    CComboBoxExt* InPlaceCombo() const { return m_pCombo.get(); }

protected:
    void PreSubclassWindow();
    void ShowInPlaceEdit(const platform::Rect& rc);
    void ShowInPlaceCombo(const platform::Rect& rc, const std::string& items);

private:
    int m_nEditRow = 0;
    int m_nEditCol = 0;
    std::unique_ptr<CEditEx> m_pEdit;
    std::unique_ptr<CComboBoxExt> m_pCombo;
    std::vector<SEditableCell> m_aEditableCells;
    std::vector<SColoredRowColumn> m_aColoredCells;
    std::vector<SComboCell> m_aComboCells;

    std::vector<platform::ControlHook> m_hooks;
};
