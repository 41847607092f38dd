// Tree controls on a tree widget: state bits kept on each item, the state
// image index shown as the item's check box.
#include "platform/widgets/ctl_treectrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "platform/draw/drawcontext_qt.h"
#include "platform/widgets/ctl_imagelist_p.h"
#include "platform/window/wnd_p.h"

namespace platform {
namespace {

// Roles under which column 0 of an item keeps its state bits, the program's value and its two
// image indexes. They lie above Qt::UserRole, clear of the roles Qt itself draws from.
constexpr int kStateRole = Qt::UserRole + 0x5741;
constexpr int kDataRole = Qt::UserRole + 0x5742;
constexpr int kImageRole = Qt::UserRole + 0x5743;
constexpr int kSelectedImageRole = Qt::UserRole + 0x5744;

const char* const kLookName = "brenvale-tree-look";

// Draws a tree's state images in place of the style's check boxes, at their
// size, so the check boxes keep their place and their hit test.
class StateImageStyle : public QProxyStyle {
public:
    // Only the item view's check box is replaced, and only while a state list is set. Every other
    // primitive goes to the base style.
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override {
        if (pe == PE_IndicatorItemViewItemCheck && list.m_p) {
            // The numbers match the state image index of the item: 1 unchecked, 2 partially
            // checked, 3 checked. Image 0 is not drawn. With a list of three images (0 to 2) a
            // checked box finds no image 3 and falls through to the base style's box.
            const int index = (opt->state & State_On) ? 3 : (opt->state & State_NoChange) ? 2 : 1;
            if (index < list.GetImageCount()) {
                const QPixmap& image = list.m_p->images[static_cast<size_t>(index)];
                const QRect r = opt->rect;
                // Centres the image in the box: in a box 16 wide at x 10, an image 12 wide starts
                // at 12.
                p->drawPixmap(r.x() + (r.width() - image.width()) / 2,
                              r.y() + (r.height() - image.height()) / 2, image);
                return;
            }
        }
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }
    // Reports the list's image size as the check box size. Layout and subElementRect ask for these
    // metrics, so the space reserved, the drawing and HitTest agree.
    int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override {
        if (list.m_p && m == PM_IndicatorWidth) return list.m_p->size.width();
        if (list.m_p && m == PM_IndicatorHeight) return list.m_p->size.height();
        return QProxyStyle::pixelMetric(m, opt, w);
    }
    CImageList list;
};

// Rows of one height.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The width still comes from the item's contents; only the height is replaced.
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(opt, index);
        size.setHeight(height);
        return size;
    }
    int height = 0;
};

// What a tree keeps besides its items: its image lists and their drawing.
class TreeLook : public QObject {
public:
    explicit TreeLook(QTreeWidget* t) : QObject(t) { setObjectName(kLookName); }
    CImageList normal;
    StateImageStyle* stateStyle = nullptr;  // a child of the tree
    RowHeightDelegate* rows = nullptr;      // a child of the tree
};

// TreeLook has no Q_OBJECT, so the search is for a plain QObject and the name alone justifies the
// static_cast. No other direct child of the tree may use kLookName. Without create the result may
// be null, which means that nothing was set on this tree yet.
TreeLook* LookOf(QTreeWidget* t, bool create) {
    auto* look =
        static_cast<TreeLook*>(t->findChild<QObject*>(kLookName, Qt::FindDirectChildrenOnly));
    if (!look && create) look = new TreeLook(t);
    return look;
}

// Gives null for a missing control and for one that is not a tree widget; the public methods start
// from this test.
QTreeWidget* Tree(CWnd* control) {
    return control ? qobject_cast<QTreeWidget*>(WidgetOf(*control)) : nullptr;
}
// A handle is the item's own pointer under an opaque type, which keeps Qt out of the header. The
// TVI_ constants are not pointers to items, so they must be screened out before the result is
// used, and a handle is dead once its item is deleted.
QTreeWidgetItem* Q(HTREEITEM item) {
    return reinterpret_cast<QTreeWidgetItem*>(item);
}
HTREEITEM H(QTreeWidgetItem* item) {
    return reinterpret_cast<HTREEITEM>(item);
}
// Null and TVI_ROOT both mean the top level. TVI_FIRST and TVI_LAST are not caught here: they are
// places for the after argument, not items.
bool IsRootPlace(HTREEITEM item) {
    return item == nullptr || item == TVI_ROOT;
}

unsigned StoredState(const QTreeWidgetItem* item) {
    return item->data(0, kStateRole).toUInt();
}

// Bits 12 to 15 hold the index, so 0x2000 gives 2, partially checked. Indexes from 3 to 15 all
// show as checked.
void ShowStateImage(QTreeWidgetItem* item, unsigned state) {
    switch ((state & TVIS_STATEIMAGEMASK) >> 12) {
        case 0:
            // An invalid value removes the check box altogether, while Qt::Unchecked would show an
            // empty one.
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

// The item's normal image and its selected image as its icon.
void ShowItemImage(QTreeWidget* t, QTreeWidgetItem* item) {
    const TreeLook* look = LookOf(t, false);
    const QVariant image = item->data(0, kImageRole);
    // Without a normal list, or for an item that never got image indexes, the icon is removed. The
    // indexes stay on the item, so a list set later can still show them.
    if (!look || !look->normal.m_p || !image.isValid()) {
        item->setData(0, Qt::DecorationRole, QVariant());
        return;
    }
    const std::vector<QPixmap>& images = look->normal.m_p->images;
    // An index outside the list, such as -1, adds no pixmap for its mode instead of reading past
    // the vector.
    const auto at = [&](int i) { return i >= 0 && static_cast<size_t>(i) < images.size(); };
    const int normal = image.toInt();
    const int selected = item->data(0, kSelectedImageRole).toInt();
    QIcon icon;
    if (at(normal)) icon.addPixmap(images[static_cast<size_t>(normal)], QIcon::Normal);
    if (at(selected)) icon.addPixmap(images[static_cast<size_t>(selected)], QIcon::Selected);
    item->setIcon(0, icon);
}

// The siblings' list an item lives in: its parent's children or the top level.
int IndexInParent(QTreeWidget* t, QTreeWidgetItem* item) {
    // A top-level item has no parent item, so its position must be asked of the tree.
    QTreeWidgetItem* parent = item->parent();
    return parent ? parent->indexOfChild(item) : t->indexOfTopLevelItem(item);
}
QTreeWidgetItem* SiblingAt(QTreeWidget* t, QTreeWidgetItem* item, int index) {
    QTreeWidgetItem* parent = item->parent();
    const int count = parent ? parent->childCount() : t->topLevelItemCount();
    // Callers pass a neighbour's index unchecked: the one before index 0 is -1, and the one after
    // the last equals count. Both give null, the end of a sibling walk.
    if (index < 0 || index >= count) return nullptr;
    return parent ? parent->child(index) : t->topLevelItem(index);
}

// Rebuilds the option describing an item's row, so the style can work out where the check box and
// text lie without painting. The feature bits must match what the item shows, since a check box or
// an icon moves the text to the right.
QStyleOptionViewItem ItemOption(QTreeWidget* t, QTreeWidgetItem* item) {
    QStyleOptionViewItem opt;
    opt.initFrom(t->viewport());
    opt.widget = t;
    // Replaces the rectangle that initFrom took from the whole viewport.
    opt.rect = t->visualItemRect(item);
    opt.font = t->font();
    opt.fontMetrics = QFontMetrics(t->font());
    opt.text = item->text(0);
    opt.features = QStyleOptionViewItem::HasDisplay;
    if (item->data(0, Qt::CheckStateRole).isValid())
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    if (!item->icon(0).isNull()) {
        opt.features |= QStyleOptionViewItem::HasDecoration;
        opt.icon = item->icon(0);
    }
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.decorationSize = t->iconSize().isValid() ? t->iconSize() : QSize(16, 16);
    opt.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    return opt;
}

Rect ToRect(const QRect& r) {
    return Rect::FromXYWH(r.x(), r.y(), r.width(), r.height());
}
// Item rectangles are relative to the viewport, which the frame and a header can push inwards.
// With the viewport at (1, 24), a row at (0, 40) becomes (1, 64); the size is unchanged. HitTest
// maps the other way.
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
    // The item has no owner until it is inserted below; from then on its parent or the tree
    // deletes it.
    auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(text)});
    // The program, not the widget, decides what a click on a check box does.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setData(0, kStateRole, 0u);
    QTreeWidgetItem* p = IsRootPlace(parent) ? nullptr : Q(parent);
    const int count = p ? p->childCount() : t->topLevelItemCount();
    // The end is the default place, and it also serves when after is not a child of this parent.
    int at = count;
    if (after == TVI_FIRST) {
        at = 0;
    } else if (after != TVI_LAST && after != nullptr && after != TVI_ROOT) {
        // The lookup gives -1 for an item that lives elsewhere. An after at index 1 puts the new
        // item at 2.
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

HTREEITEM CTreeCtrl::InsertItem(const std::string& text, int image, int selectedImage,
                                HTREEITEM parent, HTREEITEM after) {
    HTREEITEM item = InsertItem(text, parent, after);
    // The insertion gives null when there is no tree, and then there is nothing to put images on.
    if (item) SetItemImage(item, image, selectedImage);
    return item;
}

bool CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    QTreeWidget* t = Tree(m_control);
    if (!t || IsRootPlace(item)) return false;
    // Both indexes must be stored before ShowItemImage, which reads them back from the item.
    Q(item)->setData(0, kImageRole, image);
    Q(item)->setData(0, kSelectedImageRole, selectedImage);
    ShowItemImage(t, Q(item));
    return true;
}

bool CTreeCtrl::SetImageList(const CImageList& list, int which) {
    QTreeWidget* t = Tree(m_control);
    if (!t || (which != TVSIL_NORMAL && which != TVSIL_STATE)) return false;
    TreeLook* look = LookOf(t, true);
    if (which == TVSIL_NORMAL) {
        // The list must be in place before the loop, because ShowItemImage takes its images from
        // here. The loop reaches items at every level, so indexes given before the list now get
        // their icons, and an empty list clears them.
        look->normal = list;
        if (list.m_p) t->setIconSize(list.m_p->size);
        for (QTreeWidgetItemIterator it(t); *it; ++it) ShowItemImage(t, *it);
        return true;
    }
    // The style is made and installed once; later calls just swap its list.
    if (!look->stateStyle) {
        look->stateStyle = new StateImageStyle;
        // QWidget::setStyle does not take ownership, so the tree is made the parent to delete the
        // style with it.
        look->stateStyle->setParent(t);
        // Set before setStyle, so the style already knows its image size when the tree first asks
        // for metrics.
        look->stateStyle->list = list;
        t->setStyle(look->stateStyle);
    } else {
        look->stateStyle->list = list;
    }
    t->viewport()->update();
    return true;
}

bool CTreeCtrl::SetItemHeight(int height) {
    QTreeWidget* t = Tree(m_control);
    if (!t || height < 1) return false;
    TreeLook* look = LookOf(t, true);
    // The delegate is installed once and belongs to the tree through its parent; later calls
    // change only its height.
    if (!look->rows) {
        look->rows = new RowHeightDelegate(t);
        t->setItemDelegate(look->rows);
    }
    look->rows->height = height;
    // Uniform rows let the tree use one height for all. The new layout comes last, since the rows
    // must be measured with the new value.
    t->setUniformRowHeights(true);
    t->doItemsLayout();
    return true;
}

int CTreeCtrl::GetItemHeight() const {
    QTreeWidget* t = Tree(m_control);
    if (!t) return 0;
    const TreeLook* look = LookOf(t, false);
    // A height that was set is returned even for an empty tree. Otherwise the first top-level row
    // is measured, and with no rows the result is 0.
    if (look && look->rows) return look->rows->height;
    return t->topLevelItemCount() ? t->visualItemRect(t->topLevelItem(0)).height() : 0;
}

bool CTreeCtrl::SetBkColor(COLORREF color) {
    QTreeWidget* t = Tree(m_control);
    if (!t) return false;
    // Base is the role item views fill their background with; the rest of the palette is kept.
    QPalette palette = t->palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(ToQRgb(color)));
    t->setPalette(palette);
    return true;
}

bool CTreeCtrl::DeleteItem(HTREEITEM item) {
    if (!Tree(m_control) || IsRootPlace(item)) return false;
    // The item's destructor takes it out of the tree and deletes its children, so handles to the
    // whole branch become invalid.
    delete Q(item);
    return true;
}

bool CTreeCtrl::DeleteAllItems() {
    QTreeWidget* t = Tree(m_control);
    if (!t) return false;
    // All item handles become invalid, but the image lists and row height stay, as they hang on
    // the widget and not on its items.
    t->clear();
    return true;
}

int CTreeCtrl::GetCount() const {
    QTreeWidget* t = Tree(m_control);
    if (!t) return 0;
    int n = 0;
    // The iterator goes depth first through all levels, so children in collapsed branches count
    // too.
    for (QTreeWidgetItemIterator it(t); *it; ++it) ++n;
    return n;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    QTreeWidget* t = Tree(m_control);
    return t && t->topLevelItemCount() ? H(t->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    // A top-level item has no parent item and gives null, not TVI_ROOT.
    return Tree(m_control) && !IsRootPlace(item) ? H(Q(item)->parent()) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    QTreeWidget* t = Tree(m_control);
    if (!t) return nullptr;
    // The root place stands for the invisible root, whose first child is the first top-level item,
    // so a walk can start from TVI_ROOT.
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
    // This is the widget's current item, which is kept apart from the selected flag that
    // GetItemState reports.
    return t ? H(t->currentItem()) : nullptr;
}

bool CTreeCtrl::SelectItem(HTREEITEM item) {
    QTreeWidget* t = Tree(m_control);
    if (!t) return false;
    // Null or TVI_ROOT leaves the tree with no current item.
    t->setCurrentItem(IsRootPlace(item) ? nullptr : Q(item));
    return true;
}

bool CTreeCtrl::Expand(HTREEITEM item, int code) {
    if (!Tree(m_control) || IsRootPlace(item)) return false;
    // Any other code changes nothing and still returns true.
    if (code == TVE_EXPAND) Q(item)->setExpanded(true);
    if (code == TVE_COLLAPSE) Q(item)->setExpanded(false);
    return true;
}

bool CTreeCtrl::EnsureVisible(HTREEITEM item) {
    QTreeWidget* t = Tree(m_control);
    if (!t || IsRootPlace(item)) return false;
    // Ancestors are opened first, because an item in a collapsed branch has no row to scroll to.
    // The item itself is not expanded.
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
    // The user can select and expand items without SetItemState, so these two bits are read from
    // the widget and their stored copies dropped. Stored 0x3002 on an item that is expanded but
    // not selected becomes 0x3020; a mask of 0xF000 then gives 0x3000.
    unsigned state = StoredState(Q(item)) & ~(TVIS_SELECTED | TVIS_EXPANDED);
    if (Q(item)->isSelected()) state |= TVIS_SELECTED;
    if (Q(item)->isExpanded()) state |= TVIS_EXPANDED;
    return state & mask;
}

bool CTreeCtrl::SetItemState(HTREEITEM item, unsigned state, unsigned mask) {
    QTreeWidget* t = Tree(m_control);
    if (!t || IsRootPlace(item)) return false;
    QTreeWidgetItem* q = Q(item);
    // Bits outside mask keep their stored value: 0x1020 with state 0x3000 and mask 0xF000 becomes
    // 0x3020.
    const unsigned merged = (StoredState(q) & ~mask) | (state & mask);
    q->setData(0, kStateRole, merged);
    // The widget is touched only for the groups named in mask, so changing a check box leaves
    // selection and expansion alone.
    if (mask & TVIS_STATEIMAGEMASK) ShowStateImage(q, merged);
    if (mask & TVIS_SELECTED) q->setSelected(state & TVIS_SELECTED);
    if (mask & TVIS_EXPANDED) q->setExpanded(state & TVIS_EXPANDED);
    return true;
}

bool CTreeCtrl::SetItemData(HTREEITEM item, std::uintptr_t data) {
    if (!Tree(m_control) || IsRootPlace(item)) return false;
    // Stored as a 64-bit integer that QVariant knows, so a pointer-sized value comes back whole
    // from GetItemData.
    Q(item)->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return true;
}

std::uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const {
    if (!Tree(m_control) || IsRootPlace(item)) return 0;
    return static_cast<std::uintptr_t>(Q(item)->data(0, kDataRole).toULongLong());
}

HTREEITEM CTreeCtrl::HitTest(Point pt, unsigned* flags) const {
    // This answer stands, with a null item, when there is no tree, the point is outside the
    // viewport or no row lies under it.
    unsigned where = TVHT_NOWHERE;
    QTreeWidgetItem* hit = nullptr;
    if (QTreeWidget* t = Tree(m_control)) {
        // The point arrives relative to the control, while itemAt and the item rectangles use the
        // viewport's coordinates.
        const QPoint p = t->viewport()->mapFrom(t, QPoint(pt.x, pt.y));
        // Points on the frame, a header or a scroll bar are outside the viewport and must not be
        // matched to a row.
        hit = t->viewport()->rect().contains(p) ? t->itemAt(p) : nullptr;
        if (hit) {
            const QRect row = t->visualItemRect(hit);
            QStyleOptionViewItem opt = ItemOption(t, hit);
            QStyle* style = t->style();
            // Without a check box the rectangle is empty and contains no point, so the state icon
            // is never reported.
            const QRect check =
                (opt.features & QStyleOptionViewItem::HasCheckIndicator)
                    ? style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, t)
                    : QRect();
            // The text area can be wider than the text, so the label's end is measured from the
            // text plus 4 pixels: text starting at 40 and 50 wide is a label up to 94, and 95 is
            // to its right. The check box is tested first, because it lies inside the row. Left of
            // the row is the branch area, a button when the item has children. The item's icon
            // counts as label.
            const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, t);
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
    // Callers that want only the item may pass null for flags.
    if (flags) *flags = where;
    return H(hit);
}

Rect CTreeCtrl::GetItemRect(HTREEITEM item) const {
    QTreeWidget* t = Tree(m_control);
    if (!t || IsRootPlace(item)) return {};
    // An item inside a collapsed branch has no row, and its rectangle has no size.
    return ToRect(ToControl(t, t->visualItemRect(Q(item))));
}

Rect CTreeCtrl::GetStateIconRect(HTREEITEM item) const {
    QTreeWidget* t = Tree(m_control);
    if (!t || IsRootPlace(item)) return {};
    QStyleOptionViewItem opt = ItemOption(t, Q(item));
    // With state image index 0 there is no check box, and the result is empty. Otherwise the box
    // comes from the same style query as in HitTest, so a point inside it is reported there as the
    // state icon.
    if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator)) return {};
    return ToRect(
        ToControl(t, t->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, t)));
}

}  // namespace platform
