// The editable list: in-place editors, cell colours, cell tooltips.
#include "controls/listctrlex.h"

#include <algorithm>

#include "controls/comboboxext.h"
#include "controls/editex.h"

// Turns an existing list control into a table whose cells can be edited, coloured and read through
// tooltips. SubclassDlgItem attaches the control, and PreSubclassWindow installs hooks that route
// tooltips, mouse presses, scrolling and cell painting to the handlers here. A press records its
// cell in m_nEditRow and m_nEditCol, and the cell tables then decide whether a text box or a
// drop-down opens over it. Both editors read their starting text through that recorded cell, so it
// must be set before they open.
CListCtrlEx::CListCtrlEx() = default;

CListCtrlEx::~CListCtrlEx() {
    // Editors first: their hooks call back into this list.
    m_pEdit.reset();
    m_pCombo.reset();
    m_hooks.clear();
}

bool CListCtrlEx::SubclassDlgItem(int nID, platform::CWnd* pParent) {
    platform::CWnd* control = pParent ? pParent->GetDlgItem(nID) : nullptr;
    if (!control) return false;
    platform::CListCtrl::operator=(platform::CListCtrl(control));
    if (!IsValid()) return false;
    // PreSubclassWindow dereferences Control() unchecked, so it may run only after the validity
    // test above.
    PreSubclassWindow();
    return true;
}

void CListCtrlEx::PreSubclassWindow() {
    platform::CWnd& list = *Control();
    // Attaching again replaces the old hooks; without this, one press could reach the handlers
    // twice.
    m_hooks.clear();
    m_hooks.push_back(platform::HookToolTips(
        list, [this](platform::Point pt, platform::Rect* rc) { return OnToolHitTest(pt, rc); },
        [this](int id) {
            std::string text;
            OnToolTipText(id, &text);
            return text;
        }));
    m_hooks.push_back(
        platform::HookMouseDown(list, [this](platform::MouseButton b, platform::Point pt) {
            if (b == platform::MouseButton::Left) {
                OnLButtonDown(pt);
            } else {
                OnRButtonDown(pt);
            }
        }));
    m_hooks.push_back(platform::HookScroll(list, [this](bool vertical) {
        if (vertical) {
            OnVScroll();
        } else {
            OnHScroll();
        }
    }));
    m_hooks.push_back(platform::HookListCellColours(
        list, [this](int row, int col, std::uint32_t* text, std::uint32_t* back) {
            OnCustomDraw(row, col, text, back);
        }));
}

void CListCtrlEx::AddEditableCell(int nRow, int nCol) {
    m_aEditableCells.push_back({nRow, nCol});
}

void CListCtrlEx::AddComboCell(int nRow, int nCol, const std::vector<std::string>& items) {
    // The values are kept as one joined string and split again when ShowInPlaceCombo fills the
    // drop-down.
    m_aComboCells.push_back({nRow, nCol, controls::JoinComboItems(items)});
}

void CListCtrlEx::SetColoredCell(int nRow, int nCol, controls::Colour crText,
                                 controls::Colour crBack) {
    SetColoredCellDeferred(nRow, nCol, crText, crBack);
    RedrawNow();
}

void CListCtrlEx::SetColoredCellDeferred(int nRow, int nCol, controls::Colour crText,
                                         controls::Colour crBack) {
    controls::SetCellColourEntry(m_aColoredCells, nRow, nCol, crText, crBack);
}

void CListCtrlEx::RedrawNow() {
    if (Control()) platform::ListRedrawNow(*Control());
}

void CListCtrlEx::RemoveAllColoredCells() {
    m_aColoredCells.clear();
    if (Control()) platform::ListRedrawNow(*Control());
}

void CListCtrlEx::FitColumnWidths() {
    if (!Control()) return;
    // Painting is off while the widths change, so every path past this point must switch it back
    // on.
    platform::ListSetRedraw(*Control(), false);
    for (int col = 0; col < GetColumnCount(); ++col) {
        const int contents = platform::ListContentWidth(*Control(), col);
        const int header = platform::ListHeaderTextWidth(*Control(), col);
        SetColumnWidth(col, std::max(contents, header));
    }
    platform::ListSetRedraw(*Control(), true);
}

// Reports the cell last pressed, whether or not an editor opened on it, and 0, 0 before the first
// press. Either pointer may be null.
void CListCtrlEx::GetEditingCell(int* pRow, int* pCol) const {
    if (pRow) *pRow = m_nEditRow;
    if (pCol) *pCol = m_nEditCol;
}

void CListCtrlEx::OnLButtonDown(platform::Point point) {
    platform::CWnd* list = Control();
    if (!list) return;
    // The press gives the list the focus, so an open editor has written its
    // text into its own cell before the editing cell changes.
    if (!list->HasFocus()) list->SetFocus();
    const platform::ListHit hit = platform::ListSubItemHitTest(*list, point);
    if (hit.item < 0) return;
    platform::Rect rc =
        platform::ListSubItemRect(*list, hit.item, hit.subItem, platform::LVIR_LABEL);
    // The label rectangle of column 0 covers only the label itself, so the editor is widened to
    // the full column.
    if (hit.subItem == 0) rc.right = rc.left + GetColumnWidth(0);
    // Recorded for every cell hit, editable or not, and before the switch, because both Show
    // methods fetch the cell text through these two.
    m_nEditRow = hit.item;
    m_nEditCol = hit.subItem;
    switch (controls::EditorForLeftClick(m_aComboCells, m_aEditableCells, hit.item, hit.subItem)) {
        case controls::CellEditor::Combo:
            // The lookup result is dereferenced unchecked: Combo may be answered only for a cell
            // that FindComboCell can find.
            ShowInPlaceCombo(
                rc, controls::FindComboCell(m_aComboCells, hit.item, hit.subItem)->strItems);
            break;
        case controls::CellEditor::Edit:
            ShowInPlaceEdit(rc);
            break;
        case controls::CellEditor::None:
            break;
    }
}

void CListCtrlEx::OnRButtonDown(platform::Point point) {
    platform::CWnd* list = Control();
    if (!list) return;
    if (!list->HasFocus()) list->SetFocus();
    const platform::ListHit hit = platform::ListSubItemHitTest(*list, point);
    if (hit.item < 0) return;
    const platform::Rect rc =
        platform::ListSubItemRect(*list, hit.item, hit.subItem, platform::LVIR_BOUNDS);
    m_nEditRow = hit.item;
    m_nEditCol = hit.subItem;
    // On a drop-down cell a value outside the list can be typed.
    if (controls::EditorForRightClick(m_aComboCells, hit.item, hit.subItem) ==
        controls::CellEditor::Edit) {
        ShowInPlaceEdit(rc);
    }
}

void CListCtrlEx::OnHScroll() {
    // A scroll takes the focus from an open editor, as a press does, so its text is written to its
    // cell.
    if (Control() && !Control()->HasFocus()) Control()->SetFocus();
}

void CListCtrlEx::OnVScroll() {
    if (Control() && !Control()->HasFocus()) Control()->SetFocus();
}

void CListCtrlEx::ShowInPlaceEdit(const platform::Rect& rc) {
    platform::CWnd* list = Control();
    if (m_pEdit) {
        // The focus leaves the old editor while its object still exists, so its focus handling can
        // run before reset destroys it.
        list->SetFocus();
        m_pEdit.reset();
    }
    platform::ControlTemplate ct;
    ct.id = kEditId;
    ct.kind = platform::Ctl::Edit;
    ct.style = platform::Style::Border;
    platform::CWnd* edit = platform::CreateChildControl(*list, ct, rc);
    if (!edit) return;
    platform::RaiseControl(*edit);
    m_pEdit = std::make_unique<CEditEx>(this, edit);
    edit->SetWindowText(
        controls::FirstCharacters(GetItemText(m_nEditRow, m_nEditCol), controls::kEditorChars));
    // 0 to -1 selects the whole text, so the first character typed replaces it.
    platform::EditSetSel(*edit, 0, -1);
    edit->SetFocus();
}

void CListCtrlEx::ShowInPlaceCombo(const platform::Rect& rc, const std::string& items) {
    platform::CWnd* list = Control();
    if (m_pCombo) {
        list->SetFocus();
        m_pCombo.reset();
    }
    platform::ControlTemplate ct;
    ct.id = kComboId;
    ct.kind = platform::Ctl::ComboBox;
    platform::Rect dropped = rc;
    dropped.bottom += 100;  // room for the opened list
    platform::CWnd* combo = platform::CreateChildControl(*list, ct, dropped);
    if (!combo) return;
    platform::RaiseControl(*combo);
    m_pCombo = std::make_unique<CComboBoxExt>(this, combo);
    const std::vector<std::string> values = controls::SplitComboItems(items);
    // AddString is given the control id, so the drop-down has to be a child of the list created
    // under kComboId.
    for (const std::string& value : values) list->AddString(kComboId, value);
    combo->SetFocus();
    const std::string cellText = GetItemText(m_nEditRow, m_nEditCol);
    int sel = controls::ComboSelection(values, cellText);
    // A cell value outside the list is added to this drop-down and selected: with On and Off
    // offered and Auto in the cell, Auto becomes a third entry. m_aComboCells is unchanged, so the
    // addition goes with this editor.
    if (sel < 0) sel = list->AddString(kComboId, cellText);
    list->SetCurSel(kComboId, sel);
}

void CListCtrlEx::OnCustomDraw(int nItem, int nSubItem, controls::Colour* pText,
                               controls::Colour* pBack) const {
    const controls::CellColours colours = controls::ColoursOfCell(m_aColoredCells, nItem, nSubItem);
    if (pText) *pText = colours.text;
    if (pBack) *pBack = colours.back;
}

// Walks the visible rows and returns the one holding the point, or -1. The outputs are written
// only on a hit, and either may be null.
int CListCtrlEx::CellRectFromPoint(platform::Point point, platform::Rect* pCellRect,
                                   int* pCol) const {
    platform::CWnd* list = Control();
    if (!list) return -1;
    const int columns = GetColumnCount();
    std::vector<int> widths;
    for (int col = 0; col < columns; ++col) widths.push_back(GetColumnWidth(col));
    const int top = platform::ListTopIndex(*list);
    // The rows that fit on a page, and the one cut off below them.
    const int end = std::min(top + platform::ListCountPerPage(*list) + 1, GetItemCount());
    // With top row 10, 20 rows per page and 25 items, the end is min(31, 25) = 25, so rows 10 to
    // 24 are tried.
    for (int row = top; row < end; ++row) {
        const platform::Rect bounds = platform::ListItemRect(*list, row);
        if (!bounds.Contains(point)) continue;
        const int col = controls::ColumnAtX(widths, bounds.left, point.x);
        if (col < 0) return -1;
        // The row's left edge moves with horizontal scrolling, so columns are counted from there:
        // at -20 with widths 50 and 80, column 1 runs from 30 to 110.
        int left = bounds.left;
        for (int i = 0; i < col; ++i) left += widths[i];
        platform::Rect cell{left, bounds.top, left + widths[col], bounds.bottom};
        const platform::Rect client = list->GetClientRect();
        if (cell.right > client.right) cell.right = client.right;
        if (pCellRect) *pCellRect = cell;
        if (pCol) *pCol = col;
        return row;
    }
    return -1;
}

int CListCtrlEx::OnToolHitTest(platform::Point point, platform::Rect* pRect) const {
    int col = 0;
    platform::Rect cell;
    const int row = CellRectFromPoint(point, &cell, &col);
    if (row == -1) return -1;
    if (pRect) *pRect = cell;
    // Row 2, column 3 gives 2 x 1024 + 3 + 1 = 2052, which OnToolTipText takes apart again.
    return controls::ToolTipId(row, col);
}

bool CListCtrlEx::OnToolTipText(int nID, std::string* pText) const {
    if (nID == 0) return false;
    const int row = controls::ToolTipRow(nID), col = controls::ToolTipColumn(nID);
    if (pText) *pText = controls::FirstCharacters(GetItemText(row, col), controls::kToolTipChars);
    return true;
}
