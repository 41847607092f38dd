// Report-style list controls on a table widget: columns with headings and
// widths, rows of texts, grid lines and full-row selection as extended styles.
#include <QHeaderView>
#include <QTableWidget>

#include "platform/window/wnd_p.h"

namespace platform {
namespace {

// Gives null both for a null control and for a widget that is not a table. The methods below test
// for that first and return a neutral value (-1, 0, false or an empty string).
QTableWidget* Table(CWnd* control) {
    return control ? qobject_cast<QTableWidget*>(WidgetOf(*control)) : nullptr;
}

// A table cell has no item until one is set, so writers come through here to create it on demand.
// The table owns the new item. The row and column must already be in range, which the callers
// check.
QTableWidgetItem* CellItem(QTableWidget* t, int row, int col) {
    QTableWidgetItem* item = t->item(row, col);
    if (!item) {
        item = new QTableWidgetItem();
        t->setItem(row, col, item);
    }
    return item;
}

// The style mask is kept as a dynamic property on the widget, so it lasts as long as the widget
// does.
const char* const kExStyleProperty = "brenvaleListExStyle";

}  // namespace

bool CListCtrl::IsValid() const {
    return Table(m_control) != nullptr;
}

// An index outside 0..count appends: with 3 columns, col 7 or -1 becomes 3. The caller should use
// the returned index, not the one it passed.
int CListCtrl::InsertColumn(int col, const std::string& heading, int format, int width) {
    QTableWidget* t = Table(m_control);
    if (!t) return -1;
    if (col < 0 || col > t->columnCount()) col = t->columnCount();
    t->insertColumn(col);
    auto* header = new QTableWidgetItem(QString::fromStdString(heading));
    Qt::Alignment align = format == ListColumnFormat::Right    ? Qt::AlignRight
                          : format == ListColumnFormat::Center ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
    header->setTextAlignment(align | Qt::AlignVCenter);
    // The horizontal alignment is kept on the heading as plain data, because SetItemText reads it
    // back from there for the cells of this column.
    header->setData(Qt::UserRole, static_cast<int>(align));
    t->setHorizontalHeaderItem(col, header);
    // A negative width leaves the table's default width in place.
    if (width >= 0) t->setColumnWidth(col, width);
    return col;
}

bool CListCtrl::DeleteColumn(int col) {
    QTableWidget* t = Table(m_control);
    if (!t || col < 0 || col >= t->columnCount()) return false;
    t->removeColumn(col);
    return true;
}

int CListCtrl::GetColumnCount() const {
    QTableWidget* t = Table(m_control);
    return t ? t->columnCount() : 0;
}

std::string CListCtrl::GetColumnText(int col) const {
    QTableWidget* t = Table(m_control);
    if (!t || col < 0 || col >= t->columnCount() || !t->horizontalHeaderItem(col)) return {};
    return t->horizontalHeaderItem(col)->text().toStdString();
}

bool CListCtrl::SetColumnText(int col, const std::string& heading) {
    QTableWidget* t = Table(m_control);
    if (!t || col < 0 || col >= t->columnCount()) return false;
    QTableWidgetItem* h = t->horizontalHeaderItem(col);
    // A heading created here carries no alignment data, so SetItemText reads 0 for it and sets
    // just the vertical centring.
    if (!h) {
        h = new QTableWidgetItem();
        t->setHorizontalHeaderItem(col, h);
    }
    h->setText(QString::fromStdString(heading));
    return true;
}

int CListCtrl::GetColumnWidth(int col) const {
    QTableWidget* t = Table(m_control);
    return t && col >= 0 && col < t->columnCount() ? t->columnWidth(col) : 0;
}

bool CListCtrl::SetColumnWidth(int col, int width) {
    QTableWidget* t = Table(m_control);
    if (!t || col < 0 || col >= t->columnCount()) return false;
    t->setColumnWidth(col, width);
    return true;
}

// Replaces the whole mask: a grid or full-row bit that is absent from style is switched off, so to
// add one bit the caller must combine it with GetExtendedStyle().
void CListCtrl::SetExtendedStyle(unsigned style) {
    QTableWidget* t = Table(m_control);
    if (!t) return;
    t->setProperty(kExStyleProperty, style);
    t->setShowGrid(style & LVS_EX_GRIDLINES);
    // Without full-row selection only the first column shows as selected;
    // the row is still what is chosen.
    t->setSelectionBehavior((style & LVS_EX_FULLROWSELECT) ? QAbstractItemView::SelectRows
                                                           : QAbstractItemView::SelectItems);
}

unsigned CListCtrl::GetExtendedStyle() const {
    QTableWidget* t = Table(m_control);
    // A table whose style was never set has no such property, and the invalid variant converts to
    // 0.
    return t ? t->property(kExStyleProperty).toUInt() : 0;
}

// A row outside 0..count appends, as in InsertColumn. Without columns the row is still added, but
// there is no cell to hold its text.
int CListCtrl::InsertItem(int row, const std::string& text) {
    QTableWidget* t = Table(m_control);
    if (!t) return -1;
    if (row < 0 || row > t->rowCount()) row = t->rowCount();
    t->insertRow(row);
    if (t->columnCount() > 0) CellItem(t, row, 0)->setText(QString::fromStdString(text));
    return row;
}

bool CListCtrl::SetItemText(int row, int col, const std::string& text) {
    QTableWidget* t = Table(m_control);
    if (!t || row < 0 || row >= t->rowCount() || col < 0 || col >= t->columnCount()) return false;
    QTableWidgetItem* item = CellItem(t, row, col);
    item->setText(QString::fromStdString(text));
    // Cells do not inherit the heading's alignment in a table widget, so it is copied to the cell
    // whenever its text is set.
    if (QTableWidgetItem* h = t->horizontalHeaderItem(col))
        item->setTextAlignment(static_cast<Qt::Alignment>(h->data(Qt::UserRole).toInt()) |
                               Qt::AlignVCenter);
    return true;
}

std::string CListCtrl::GetItemText(int row, int col) const {
    QTableWidget* t = Table(m_control);
    if (!t || row < 0 || row >= t->rowCount() || col < 0 || col >= t->columnCount()) return {};
    // Reading does not create an item; a cell that was never written reads as an empty string.
    QTableWidgetItem* item = t->item(row, col);
    return item ? item->text().toStdString() : std::string();
}

int CListCtrl::GetItemCount() const {
    QTableWidget* t = Table(m_control);
    return t ? t->rowCount() : 0;
}

bool CListCtrl::DeleteItem(int row) {
    QTableWidget* t = Table(m_control);
    if (!t || row < 0 || row >= t->rowCount()) return false;
    t->removeRow(row);
    return true;
}

bool CListCtrl::DeleteAllItems() {
    QTableWidget* t = Table(m_control);
    if (!t) return false;
    // Drops the rows with their items, while columns and headings stay.
    t->setRowCount(0);
    return true;
}

// The value sits on the item in column 0, so it moves with its row when others are inserted or
// deleted above, and is lost with it. Without columns there is nowhere to store it and the call
// does nothing.
void CListCtrl::SetItemData(int row, std::intptr_t data) {
    QTableWidget* t = Table(m_control);
    if (!t || row < 0 || row >= t->rowCount() || t->columnCount() == 0) return;
    CellItem(t, row, 0)->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(data));
}

std::intptr_t CListCtrl::GetItemData(int row) const {
    QTableWidget* t = Table(m_control);
    // A result of 0 can mean a bad row, a missing first cell or no stored value, as well as a
    // stored 0.
    if (!t || row < 0 || row >= t->rowCount() || !t->item(row, 0)) return 0;
    return static_cast<std::intptr_t>(t->item(row, 0)->data(Qt::UserRole).toLongLong());
}

int CListCtrl::GetSelectionMark() const {
    QTableWidget* t = Table(m_control);
    return t ? t->currentRow() : -1;
}

// Makes column 0 of the row the current cell, which GetSelectionMark then reports; depending on
// the selection mode, this may select it too.
void CListCtrl::SetSelectionMark(int row) {
    if (QTableWidget* t = Table(m_control)) t->setCurrentCell(row, 0);
}

}  // namespace platform
