// List boxes beyond their entries: the selection of a multiple-selection
// list box and the horizontal extent of its scroll bar.
#include <QListWidget>
#include <QScrollBar>
#include <algorithm>

#include "platform/window/wnd_p.h"

namespace platform {
namespace {

// Names the dynamic property in which SetHorizontalExtent keeps the extent on the widget itself,
// so the value goes when the widget goes.
const char* const kExtentProperty = "brenvaleHorizontalExtent";

QListWidget* ListOf(const WndState& state, int id) {
    // The cast gives null for a widget of another class, so callers need one null test.
    return qobject_cast<QListWidget*>(state.Item(id));
}

}  // namespace

int CWnd::GetSel(int id, int index) const {
    QListWidget* l = ListOf(State(), id);
    if (!l || index < 0 || index >= l->count()) return CB_ERR;
    return l->item(index)->isSelected() ? 1 : 0;
}

int CWnd::SetSel(int id, int index, bool select) {
    QListWidget* l = ListOf(State(), id);
    // With 3 entries, -1 to 2 pass; -1 stands for all entries.
    if (!l || index < -1 || index >= l->count()) return CB_ERR;
    // Qt reports selection changes while setSelected runs, so the flag must be up before the first
    // call and down after the last.
    State().settingSelection = true;
    if (index == -1) {
        for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(select);
    } else {
        l->item(index)->setSelected(select);
    }
    State().settingSelection = false;
    return 0;
}

int CWnd::GetSelCount(int id) const {
    QListWidget* l = ListOf(State(), id);
    if (!l) return CB_ERR;
    // CB_ERR tells a missing list from an empty selection, which counts 0.
    return static_cast<int>(GetSelItems(id).size());
}

std::vector<int> CWnd::GetSelItems(int id) const {
    std::vector<int> out;
    QListWidget* l = ListOf(State(), id);
    if (!l) return out;
    // Walking the rows gives the indexes in ascending order.
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected()) out.push_back(i);
    return out;
}

void CWnd::SetHorizontalExtent(int id, int cx) {
    QListWidget* l = ListOf(State(), id);
    if (!l) return;
    // A negative extent is kept as 0.
    l->setProperty(kExtentProperty, std::max(0, cx));
    l->setTextElideMode(Qt::ElideNone);
}

int CWnd::GetHorizontalExtent(int id) const {
    QListWidget* l = ListOf(State(), id);
    // A property that was never set converts to 0.
    return l ? l->property(kExtentProperty).toInt() : 0;
}

}  // namespace platform
