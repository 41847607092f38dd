// Tree controls on a tree widget: state bits kept on each item, the state
// image index shown as the item's check box.
#include "platform/ctl_treectrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include "platform/wnd_p.h"

namespace platform {
namespace {

// Carries out tree-control calls on a QTreeWidget, with the item's own pointer serving as its
// handle. A call first resolves the widget through Tree and gives an empty result without one;
// calls that need a real item also turn away null and TVI_ROOT before they convert the handle.
// State bits and the caller's data value live in two data roles on column 0. The state image index
// is copied from there into the check box, while selection and expansion are read back from the
// widget. Handles are not looked up, so one must not be used after its item is deleted.
constexpr int kStateRole = Qt::UserRole + 0x5741;
constexpr int kDataRole = Qt::UserRole + 0x5742;

// The cast also gives null for a widget of another class, so one null test in the callers covers
// both a missing control and a wrong one.
QTreeWidget* Tree(CWnd* control) {
    return control ? qobject_cast<QTreeWidget*>(WidgetOf(*control)) : nullptr;
}
QTreeWidgetItem* Q(HTREEITEM item) {
    return reinterpret_cast<QTreeWidgetItem*>(item);
}
HTREEITEM H(QTreeWidgetItem* item) {
    return reinterpret_cast<HTREEITEM>(item);
}
// Both values stand for the place above the top-level items. Test for them before using the
// pointer from Q, since TVI_ROOT is a marker and not the address of an item.
bool IsRootPlace(HTREEITEM item) {
    return item == nullptr || item == TVI_ROOT;
}

// An item that never had the role set reads as 0.
unsigned StoredState(const QTreeWidgetItem* item) {
    return item->data(0, kStateRole).toUInt();
}

// The image index sits in the bits from 12 up: 0x2000 gives 2, partially checked. Index 3 and
// higher all show as checked.
void ShowStateImage(QTreeWidgetItem* item, unsigned state) {
    switch ((state & TVIS_STATEIMAGEMASK) >> 12) {
        case 0:
            // An invalid value, unlike Unchecked, removes the box altogether; ItemOption relies on
            // this to tell whether there is one.
            item->setData(0, Qt::CheckStateRole, QVariant());
            break;
        case 1:
            item->setData(0, Qt::CheckStateRole, Qt::Unchecked);
            break;
        case 2:
            item->setData(0, Qt::CheckStateRole, Qt::PartiallyChecked);
            break;
        default:
            item->setData(0, Qt::CheckStateRole, Qt::Checked);
            break;
    }
}

// The siblings' list an item lives in: its parent's children or the top level.
int IndexInParent(QTreeWidget* t, QTreeWidgetItem* item) {
    QTreeWidgetItem* parent = item->parent();
    return parent ? parent->indexOfChild(item) : t->indexOfTopLevelItem(item);
}
// Null at either end of the list: the first item asks for index -1, the last one for index count.
QTreeWidgetItem* SiblingAt(QTreeWidget* t, QTreeWidgetItem* item, int index) {
    QTreeWidgetItem* parent = item->parent();
    const int count = parent ? parent->childCount() : t->topLevelItemCount();
    if (index < 0 || index >= count) return nullptr;
    return parent ? parent->child(index) : t->topLevelItem(index);
}

// Rebuilds what the style needs to lay out the item outside of painting, so that HitTest and
// GetStateIconRect work from the same geometry.
QStyleOptionViewItem ItemOption(QTreeWidget* t, QTreeWidgetItem* item) {
    QStyleOptionViewItem opt;
    // This must come first: it also sets the rectangle and font metrics from the viewport, which
    // the lines below replace with the item's.
    opt.initFrom(t->viewport());
    opt.widget = t;
    opt.rect = t->visualItemRect(item);
    opt.font = t->font();
    opt.fontMetrics = QFontMetrics(t->font());
    opt.text = item->text(0);
    opt.features = QStyleOptionViewItem::HasDisplay;
    if (item->data(0, Qt::CheckStateRole).isValid())
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.decorationSize = t->iconSize().isValid() ? t->iconSize() : QSize(16, 16);
    opt.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    return opt;
}

// Built from width and height because QRect's right() and bottom() lie one pixel inside the edge.
Rect ToRect(const QRect& r) {
    return Rect::FromXYWH(r.x(), r.y(), r.width(), r.height());
}
// Item and style rectangles count from the viewport, which the frame and header shift inside the
// control. Only the corner needs mapping; the size stays.
QRect ToControl(QTreeWidget* t, const QRect& r) {
    return QRect(t->viewport()->mapTo(t, r.topLeft()), r.size());
}

}  // namespace

bool CTreeCtrl::IsValid() const {
    return Tree(m_control) != nullptr;
}

HTREEITEM CTreeCtrl::InsertItem(const std::string& text, HTREEITEM parent, HTREEITEM after) {
    QTreeWidget* t = Tree(m_control);
    if (!t) return nullptr;
    // Created without a parent, so it belongs to nobody until the insertion below hands it to its
    // parent item or the tree.
    auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(text)});
    // The program, not the widget, decides what a click on a check box does.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setData(0, kStateRole, 0u);
    QTreeWidgetItem* p = IsRootPlace(parent) ? nullptr : Q(parent);
    const int count = p ? p->childCount() : t->topLevelItemCount();
    int at = count;
    if (after == TVI_FIRST) {
        at = 0;
    } else if (after != TVI_LAST && after != nullptr && after != TVI_ROOT) {
        // An item that is not among the parent's children gives -1, and the new one then stays
        // last. After the second of three children, i is 1 and the new item goes in at 2.
        const int i = p ? p->indexOfChild(Q(after)) : t->indexOfTopLevelItem(Q(after));
        if (i >= 0) at = i + 1;
    }
    if (p) {
        p->insertChild(at, item);
    } else {
        t->insertTopLevelItem(at, item);
    }
    return H(item);
}

bool CTreeCtrl::DeleteItem(HTREEITEM item) {
    if (!Tree(m_control) || IsRootPlace(item)) return false;
    // The destructor takes the item out of its tree and deletes its children too, so handles to
    // the whole branch end here.
    delete Q(item);
    return true;
}

bool CTreeCtrl::DeleteAllItems() {
    QTreeWidget* t = Tree(m_control);
    if (!t) return false;
    t->clear();
    return true;
}

int CTreeCtrl::GetCount() const {
    QTreeWidget* t = Tree(m_control);
    if (!t) return 0;
    int n = 0;
    // The iterator visits items at every depth, including those in collapsed branches, so the cost
    // grows with the tree.
    for (QTreeWidgetItemIterator it(t); *it; ++it) ++n;
    return n;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    QTreeWidget* t = Tree(m_control);
    return t && t->topLevelItemCount() ? H(t->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    // A top-level item has no parent and gives null, which GetChildItem in turn accepts as the
    // root place.
    return Tree(m_control) && !IsRootPlace(item) ? H(Q(item)->parent()) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    QTreeWidget* t = Tree(m_control);
    if (!t) return nullptr;
    if (IsRootPlace(item)) return GetRootItem();
    return Q(item)->childCount() ? H(Q(item)->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    QTreeWidget* t = Tree(m_control);
    if (!t || IsRootPlace(item)) return nullptr;
    return H(SiblingAt(t, Q(item), IndexInParent(t, Q(item)) + 1));
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
    QTreeWidget* t = Tree(m_control);
    if (!t || IsRootPlace(item)) return nullptr;
    return H(SiblingAt(t, Q(item), IndexInParent(t, Q(item)) - 1));
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    QTreeWidget* t = Tree(m_control);
    // This is the widget's current item; the TVIS_SELECTED bit from GetItemState reports the
    // selection itself.
    return t ? H(t->currentItem()) : nullptr;
}

bool CTreeCtrl::SelectItem(HTREEITEM item) {
    QTreeWidget* t = Tree(m_control);
    if (!t) return false;
    t->setCurrentItem(IsRootPlace(item) ? nullptr : Q(item));
    return true;
}

bool CTreeCtrl::Expand(HTREEITEM item, int code) {
    if (!Tree(m_control) || IsRootPlace(item)) return false;
    if (code == TVE_EXPAND) Q(item)->setExpanded(true);
    if (code == TVE_COLLAPSE) Q(item)->setExpanded(false);
    return true;
}

bool CTreeCtrl::EnsureVisible(HTREEITEM item) {
    QTreeWidget* t = Tree(m_control);
    if (!t || IsRootPlace(item)) return false;
    // Opens the ancestors only, so that the item has a row to scroll to; its own expansion is left
    // alone.
    for (QTreeWidgetItem* p = Q(item)->parent(); p; p = p->parent()) p->setExpanded(true);
    t->scrollToItem(Q(item));
    return true;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const {
    return Tree(m_control) && !IsRootPlace(item) ? Q(item)->text(0).toStdString() : std::string();
}

bool CTreeCtrl::SetItemText(HTREEITEM item, const std::string& text) {
    if (!Tree(m_control) || IsRootPlace(item)) return false;
    Q(item)->setText(0, QString::fromStdString(text));
    return true;
}

unsigned CTreeCtrl::GetItemState(HTREEITEM item, unsigned mask) const {
    QTreeWidget* t = Tree(m_control);
    if (!t || IsRootPlace(item)) return 0;
    // The stored copies of these two bits may be out of date, since the user can select and expand
    // items without going through SetItemState. The widget's answer replaces them.
    unsigned state = StoredState(Q(item)) & ~(TVIS_SELECTED | TVIS_EXPANDED);
    if (Q(item)->isSelected()) state |= TVIS_SELECTED;
    if (Q(item)->isExpanded()) state |= TVIS_EXPANDED;
    return state & mask;
}

bool CTreeCtrl::SetItemState(HTREEITEM item, unsigned state, unsigned mask) {
    QTreeWidget* t = Tree(m_control);
    if (!t || IsRootPlace(item)) return false;
    QTreeWidgetItem* q = Q(item);
    // Bits outside mask keep their stored value: 0x1000 stored, with state 0x2000 and mask 0xF000,
    // becomes 0x2000, and lower bits survive.
    const unsigned merged = (StoredState(q) & ~mask) | (state & mask);
    q->setData(0, kStateRole, merged);
    // Left alone unless the mask covers the image bits, so changing another bit does not touch the
    // check box.
    if (mask & TVIS_STATEIMAGEMASK) ShowStateImage(q, merged);
    if (mask & TVIS_SELECTED) q->setSelected(state & TVIS_SELECTED);
    if (mask & TVIS_EXPANDED) q->setExpanded(state & TVIS_EXPANDED);
    return true;
}

bool CTreeCtrl::SetItemData(HTREEITEM item, std::uintptr_t data) {
    if (!Tree(m_control) || IsRootPlace(item)) return false;
    Q(item)->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return true;
}

std::uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const {
    if (!Tree(m_control) || IsRootPlace(item)) return 0;
    // An item without stored data gives 0, the same as one whose data was set to 0.
    return static_cast<std::uintptr_t>(Q(item)->data(0, kDataRole).toULongLong());
}

HTREEITEM CTreeCtrl::HitTest(Point pt, unsigned* flags) const {
    unsigned where = TVHT_NOWHERE;
    QTreeWidgetItem* hit = nullptr;
    if (QTreeWidget* t = Tree(m_control)) {
        const QPoint p = t->viewport()->mapFrom(t, QPoint(pt.x, pt.y));
        // A point on the frame or header maps outside the viewport and counts as no hit.
        hit = t->viewport()->rect().contains(p) ? t->itemAt(p) : nullptr;
        if (hit) {
            // The row starts right of the indentation, so anything left of it is the branch area,
            // reported as the button when the item has children.
            const QRect row = t->visualItemRect(hit);
            QStyleOptionViewItem opt = ItemOption(t, hit);
            QStyle* style = t->style();
            const QRect check =
                (opt.features & QStyleOptionViewItem::HasCheckIndicator)
                    ? style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, t)
                    : QRect();
            // The label ends 4 pixels past the measured text: with the text at 40 and 60 wide, x
            // up to 104 is label and 105 is right of it.
            const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, t);
            // An item without a box has an empty rectangle here, which contains no point, so the
            // later cases decide.
            if (check.contains(p)) {
                where = TVHT_ONITEMSTATEICON;
            } else if (p.x() < row.left()) {
                where = hit->childCount() ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
            } else if (p.x() <= text.left() + opt.fontMetrics.horizontalAdvance(opt.text) + 4) {
                where = TVHT_ONITEMLABEL;
            } else {
                where = TVHT_ONITEMRIGHT;
            }
        }
    }
    if (flags) *flags = where;
    return H(hit);
}

Rect CTreeCtrl::GetItemRect(HTREEITEM item) const {
    QTreeWidget* t = Tree(m_control);
    if (!t || IsRootPlace(item)) return {};
    return ToRect(ToControl(t, t->visualItemRect(Q(item))));
}

Rect CTreeCtrl::GetStateIconRect(HTREEITEM item) const {
    QTreeWidget* t = Tree(m_control);
    if (!t || IsRootPlace(item)) return {};
    // The same option as in HitTest, so this rectangle is the area reported there as
    // TVHT_ONITEMSTATEICON, moved to control coordinates.
    QStyleOptionViewItem opt = ItemOption(t, Q(item));
    if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator)) return {};
    return ToRect(
        ToControl(t, t->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, t)));
}

}  // namespace platform
