#pragma once
// Binding tables: which control of a dialog shows which member of a record,
// the dialog's twin of the settings store's key tables. A dialog lists its
// rows once; ShowRecord fills the controls from a record and TakeRecord reads
// them back into it.
//
//     const dlgbind::Table<TraceInfo>& Bindings() {
//         static const dlgbind::Table<TraceInfo> kRows{
//             dlgbind::Text(IDC_OPERATOR, &TraceInfo::strOperator),
//             dlgbind::Radio(IDC_DIR_OE, IDC_DIR_EO, &TraceInfo::nDirection),
//         };
//         return kRows;
//     }
//     dlgbind::ShowRecord(*this, info, Bindings());              // OnInitDialog
//     if (!dlgbind::TakeRecord(*this, info, Bindings())) return;  // OnOK
//
// A combo box's entries are the dialog's to fill before ShowRecord. What no
// row kind expresses (dates, times, several controls for one member) stays
// by hand beside the table.
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "core/numbertext.h"
#include "platform/core/text.h"
#include "platform/window/wnd.h"

namespace dlgbind {

// One control (or radio group, by its first id) and the record member it
// shows. take returns false when the control holds no value for the member.
template <class Rec>
struct Row {
    int id = 0;
    std::function<void(platform::CWnd&, const Rec&)> show;
    std::function<bool(const platform::CWnd&, Rec&)> take;
};

template <class Rec>
using Table = std::vector<Row<Rec>>;

// Fills every row's control from rec.
template <class Rec>
void ShowRecord(platform::CWnd& dlg, const Rec& rec, const Table<Rec>& table) {
    for (const Row<Rec>& row : table) row.show(dlg, rec);
}

// Reads every row's control into rec: 1. When a control holds no value for
// its member (a number row with a text that is no number) rec is left
// entirely as it was, the first such control gets the focus and the result
// is 0; the dialog tells the user.
template <class Rec>
int TakeRecord(platform::CWnd& dlg, Rec& rec, const Table<Rec>& table) {
    Rec taken = rec;
    for (const Row<Rec>& row : table) {
        if (!row.take(dlg, taken)) {
            dlg.FocusItem(row.id);
            return 0;
        }
    }
    rec = std::move(taken);
    return 1;
}

// ----- Row kinds -----

// An edit or static shows the text as it is.
template <class Rec>
Row<Rec> Text(int id, std::string Rec::*member) {
    return {id, [=](platform::CWnd& d, const Rec& r) { d.SetItemText(id, r.*member); },
            [=](const platform::CWnd& d, Rec& r) {
                r.*member = d.ItemText(id);
                return true;
            }};
}

// A check box: checked is 1 and unchecked 0; any value but 0 shows checked.
template <class Rec>
Row<Rec> Check(int id, int Rec::*member) {
    return {id,
            [=](platform::CWnd& d, const Rec& r) {
                d.SetCheck(id, r.*member != 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            },
            [=](const platform::CWnd& d, Rec& r) {
                r.*member = d.GetCheck(id) == platform::BST_CHECKED ? 1 : 0;
                return true;
            }};
}

// Radio buttons firstId..lastId: the member is the position of the checked
// one (0 for firstId). A value outside the group checks none; with none
// checked the member keeps its value.
template <class Rec, class M>
Row<Rec> Radio(int firstId, int lastId, M Rec::*member) {
    static_assert(std::is_integral_v<M>);
    return {firstId,
            [=](platform::CWnd& d, const Rec& r) {
                const long long pos = r.*member;
                if (pos >= 0 && pos <= lastId - firstId)
                    d.CheckRadioButton(firstId, lastId, firstId + static_cast<int>(pos));
                else
                    for (int id = firstId; id <= lastId; ++id)
                        d.SetCheck(id, platform::BST_UNCHECKED);
            },
            [=](const platform::CWnd& d, Rec& r) {
                const int checked = d.GetCheckedRadioButton(firstId, lastId);
                if (checked != 0) r.*member = static_cast<M>(checked - firstId);
                return true;
            }};
}

// A combo box through a code table: entry i stands for codes[i]. A value
// that is no code selects entry `fallback`, and with nothing selected the
// member gets that entry's code.
template <class Rec, class M, class Codes>
Row<Rec> Combo(int id, M Rec::*member, const Codes& codes, int fallback) {
    using Code = std::decay_t<decltype(*std::begin(codes))>;
    const std::vector<Code> table(std::begin(codes), std::end(codes));
    return {id,
            [=](platform::CWnd& d, const Rec& r) {
                int index = fallback;
                for (size_t i = 0; i < table.size(); ++i)
                    if (r.*member == table[i]) index = static_cast<int>(i);
                d.SetCurSel(id, index);
            },
            [=](const platform::CWnd& d, Rec& r) {
                const int sel = d.GetCurSel(id);
                const bool known = sel >= 0 && sel < static_cast<int>(table.size());
                r.*member = static_cast<M>(table[known ? sel : fallback]);
                return true;
            }};
}

// A combo box through a pair of converters: toIndex gives the entry that
// shows a value, fromIndex the value of an entry (-1: nothing selected).
template <class Rec, class M, class ToIndex, class FromIndex>
Row<Rec> ComboConvert(int id, M Rec::*member, ToIndex toIndex, FromIndex fromIndex) {
    return {id, [=](platform::CWnd& d, const Rec& r) { d.SetCurSel(id, toIndex(r.*member)); },
            [=](const platform::CWnd& d, Rec& r) {
                r.*member = static_cast<M>(fromIndex(d.GetCurSel(id)));
                return true;
            }};
}

// A control's text through a pair of converters.
template <class Rec, class M, class ToText, class FromText>
Row<Rec> Convert(int id, M Rec::*member, ToText toText, FromText fromText) {
    return {id, [=](platform::CWnd& d, const Rec& r) { d.SetItemText(id, toText(r.*member)); },
            [=](const platform::CWnd& d, Rec& r) {
                r.*member = static_cast<M>(fromText(d.ItemText(id)));
                return true;
            }};
}

// A number shown with a printf format of one conversion: "%d"-like for
// whole-number members (at most int-sized), "%f"-like for float and double.
// A text is taken as the settings store takes a typed number: digits, '.',
// '-' and '+' only ("nan", "inf" and "1e2" are no numbers, and refused), an
// empty text is 0, a whole number is cut toward zero, and a value beyond the
// member's type saturates.
template <class Rec, class M>
Row<Rec> Number(int id, M Rec::*member, const char* format) {
    static_assert(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>);
    static_assert(std::is_floating_point_v<M> || sizeof(M) < sizeof(int) ||
                  (sizeof(M) == sizeof(int) && std::is_signed_v<M>));
    return {id,
            [=](platform::CWnd& d, const Rec& r) {
                if constexpr (std::is_floating_point_v<M>)
                    d.SetItemText(id, platform::Format(format, static_cast<double>(r.*member)));
                else
                    d.SetItemText(id, platform::Format(format, static_cast<int>(r.*member)));
            },
            [=](const platform::CWnd& d, Rec& r) {
                const std::string text = d.ItemText(id);
                if (!numtext::IsNumber(text)) return false;
                using Limits = std::numeric_limits<M>;
                if constexpr (std::is_floating_point_v<M>) {
                    const double v = numtext::Decimal(text);
                    r.*member = v > Limits::max()    ? Limits::max()
                                : v < -Limits::max() ? -Limits::max()
                                                     : static_cast<M>(v);
                } else {
                    const int v = numtext::Whole(text);
                    r.*member = v > Limits::max()   ? Limits::max()
                                : v < Limits::min() ? Limits::min()
                                                    : static_cast<M>(v);
                }
                return true;
            }};
}

}  // namespace dlgbind
