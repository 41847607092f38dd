// The threshold dialog of the SK7710 family: its control table, opening and
// OK.
#include "events/pagelimitsk7710.h"

#include "appstate/langtext.h"
#include "appstate/tracewindow.h"
#include "appstate/verdanex.h"
#include "controls/showenable.h"
#include "core/numbertext.h"
#include "events/eventthresholds.h"
#include "events/limitfields.h"
#include "events/traceanalysis.h"

using namespace pagelimitsk7710;
using limitfields::Field;
using limitfields::SpinField;
using platform::Ctl;
namespace Style = platform::Style;

namespace {

// The template is a function-local static, so it is built at the first call and the returned
// reference stays valid for every dialog opened later. The read and write offset buttons start
// hidden and disabled here, and OnInitDialog sets the same state again.
const platform::DialogTemplate& LimitTemplate() {
    static const platform::DialogTemplate kTemplate{
        IDD,
        "事件门限设置",
        {350, 210},
        {"Microsoft Sans Serif", 8},
        {
            {IDC_MODE_GROUP, Ctl::GroupBox, "测量模式", {7, 7, 160, 34}},
            {IDC_MODE_AUTO, Ctl::Radio, "自动", {15, 21, 65, 10}, Style::Group},
            {IDC_MODE_MANUAL, Ctl::Radio, "手动", {85, 21, 75, 10}},
            {IDC_SPLICE_GROUP, Ctl::GroupBox, "接头门限(dB)", {7, 46, 160, 46}},
            {IDC_SPLICE_CHECK, Ctl::CheckBox, "有效", {15, 59, 90, 10}, Style::Group},
            {IDC_SPLICE_EDIT, Ctl::Edit, "", {15, 73, 50, 12}},
            {IDC_SPLICE_SPIN, Ctl::Spin, "", {65, 73, 10, 12}},
            {IDC_REFLEC_GROUP, Ctl::GroupBox, "反射率门限(dB)", {7, 97, 160, 46}},
            {IDC_REFLEC_CHECK, Ctl::CheckBox, "有效", {15, 110, 90, 10}},
            {IDC_REFLEC_EDIT, Ctl::Edit, "", {15, 124, 50, 12}},
            {IDC_REFLEC_SPIN, Ctl::Spin, "", {65, 124, 10, 12}},
            {IDC_END_GROUP, Ctl::GroupBox, "光纤末端门限(dB)", {7, 148, 160, 32}},
            {IDC_END_EDIT, Ctl::Edit, "", {15, 161, 50, 12}},
            {IDC_END_SPIN, Ctl::Spin, "", {65, 161, 10, 12}},
            {IDC_OFFSET_GROUP, Ctl::GroupBox, "测距偏移", {175, 7, 168, 110}},
            {IDC_OFFSET_CHECK, Ctl::CheckBox, "测距偏移", {183, 20, 150, 10}},
            {IDC_OFFSET_VALUE_GROUP, Ctl::GroupBox, "测距偏移量(m)", {183, 35, 152, 32}},
            {IDC_OFFSET_EDIT, Ctl::Edit, "", {191, 48, 70, 12}},
            {IDC_NEGATIVE_GROUP, Ctl::GroupBox, "负事件", {183, 74, 152, 32}},
            {IDC_NEGATIVE_CHECK, Ctl::CheckBox, "显示负事件", {191, 87, 140, 10}},
            {IDC_READ_OFFSET,
             Ctl::Button,
             "OTDR-->PC",
             {191, 124, 65, 14},
             Style::Hidden | Style::Disabled},
            {IDC_WRITE_OFFSET,
             Ctl::Button,
             "PC-->OTDR",
             {266, 124, 65, 14},
             Style::Hidden | Style::Disabled},
            {IDC_LIMIT_OK, Ctl::Button, "确定", {226, 186, 55, 14}},
            {IDC_LIMIT_CANCEL, Ctl::Button, "取消", {288, 186, 55, 14}},
        }};
    return kTemplate;
}

// One row for each spin: its control, the edit it steps, the field whose rules the step follows
// and the range given to the control. OnInitDialog uses the row number as the index into
// m_spinKeys, which holds three hooks, so a fourth row needs a larger array in the header.
constexpr SpinField kSpins[] = {
    {IDC_SPLICE_SPIN, IDC_SPLICE_EDIT, limitfields::kSplice, {0, 6}},
    {IDC_REFLEC_SPIN, IDC_REFLEC_EDIT, limitfields::kReflec, {-99, -11}},
    {IDC_END_SPIN, IDC_END_EDIT, limitfields::kFiberEnd, {3, 15}},
};

constexpr limitfields::OffsetIds kOffsetIds{IDC_OFFSET_CHECK, IDC_OFFSET_EDIT, IDC_NEGATIVE_CHECK};

}  // namespace

// Handlers are registered here, before the controls are filled. The lambdas given to FieldCheck
// capture nothing, because it takes a plain function pointer; they reach the dialog through their
// parameter instead.
CPagelimitSK7710::CPagelimitSK7710(TraceWindow* view) : CDialog(LimitTemplate()), m_pView(view) {
    OnKillFocus(IDC_SPLICE_EDIT, [this] {
        FieldCheck([](CPagelimitSK7710& d) {
            limitfields::LeaveSplice(d, IDC_SPLICE_EDIT, theApp.m_LimitParam);
        });
    });
    OnKillFocus(IDC_REFLEC_EDIT, [this] {
        FieldCheck([](CPagelimitSK7710& d) {
            limitfields::LeaveReflec(d, IDC_REFLEC_EDIT, theApp.m_LimitParam, d.m_RecordData);
        });
    });
    OnKillFocus(IDC_END_EDIT, [this] {
        FieldCheck([](CPagelimitSK7710& d) {
            limitfields::LeaveFiberEnd(d, IDC_END_EDIT, theApp.m_LimitParam, d.m_RecordData);
        });
    });
    // Each handler holds its own copy of the row, so one loop serves all the spins.
    for (const SpinField& s : kSpins)
        On(s.spin, platform::Notify::SpinDelta,
           [this, s] { limitfields::StepEdit(*this, s.edit, s.field); });
    OnClicked(IDC_MODE_AUTO, [this] { OnModeAuto(); });
    OnClicked(IDC_MODE_MANUAL, [this] { OnModeManual(); });
    OnClicked(IDC_SPLICE_CHECK, [this] {
        limitfields::FollowCheck(*this, IDC_SPLICE_CHECK, {IDC_SPLICE_EDIT, IDC_SPLICE_SPIN});
    });
    OnClicked(IDC_REFLEC_CHECK, [this] {
        limitfields::FollowCheck(*this, IDC_REFLEC_CHECK, {IDC_REFLEC_EDIT, IDC_REFLEC_SPIN});
    });
    // The offset group follows its own box in both modes; OnModeAuto and OnModeManual leave it
    // alone.
    OnClicked(IDC_OFFSET_CHECK, [this] {
        limitfields::FollowCheck(*this, IDC_OFFSET_CHECK, {IDC_OFFSET_EDIT, IDC_NEGATIVE_CHECK});
    });
    // The OK button has its own id and goes to OnConfirm, since OnOK is deliberately empty.
    // Confirming from OnOK would let Enter in an edit close the dialog.
    OnClicked(IDC_LIMIT_OK, [this] { OnConfirm(); });
    OnClicked(IDC_LIMIT_CANCEL, [this] { OnCancel(); });
}

// Fills the controls from the [LIMIT] record. The section must be read first, because the mode,
// the boxes and the texts all come from it, and the mode must be shown again last, because setting
// the boxes undoes part of what mode Auto did.
bool CPagelimitSK7710::OnInitDialog() {
    CDialog::OnInitDialog();
    for (size_t i = 0; i < std::size(kSpins); ++i) {
        SetScrollRange(kSpins[i].spin, kSpins[i].range[0], kSpins[i].range[1]);
        m_spinKeys[i] = platform::HookSpinArrowKeys(*this, kSpins[i].spin, kSpins[i].edit);
    }

    LimitParamRecord& limit = theApp.m_LimitParam;
    m_RecordData.ReadLimit(&limit);
    ShowMode();
    // An empty setting counts as enabled. Below, only the exact text "Y" ticks a box, so "N" or
    // other text leaves it clear.
    for (std::string* check : {&limit.strCheckSpliceExcurs, &limit.strCheckReflecExcurs})
        if (check->empty()) *check = "Y";

    // The cleaned text goes back into the record, into the edit and through the number conversion,
    // so all three agree before the user touches anything. The splice limit is a decimal; the
    // reflectance and fibre-end limits are whole numbers.
    limit.strSpliceLimitValue =
        limitfields::LoadedText(limit.strSpliceLimitValue, limitfields::kSplice);
    SetItemText(IDC_SPLICE_EDIT, limit.strSpliceLimitValue);
    limit.dSpliceLimit = numtext::Decimal(limit.strSpliceLimitValue);
    SetCheck(IDC_SPLICE_CHECK,
             limit.strCheckSpliceExcurs == "Y" ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    limitfields::FollowCheck(*this, IDC_SPLICE_CHECK, {IDC_SPLICE_EDIT, IDC_SPLICE_SPIN});

    limit.strReflecLimitValue =
        limitfields::LoadedText(limit.strReflecLimitValue, limitfields::kReflec);
    SetItemText(IDC_REFLEC_EDIT, limit.strReflecLimitValue);
    limit.nReflecLimit = numtext::Whole(limit.strReflecLimitValue);
    SetCheck(IDC_REFLEC_CHECK,
             limit.strCheckReflecExcurs == "Y" ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    limitfields::FollowCheck(*this, IDC_REFLEC_CHECK, {IDC_REFLEC_EDIT, IDC_REFLEC_SPIN});

    limit.strFiberEndLimitValue =
        limitfields::LoadedText(limit.strFiberEndLimitValue, limitfields::kFiberEnd);
    SetItemText(IDC_END_EDIT, limit.strFiberEndLimitValue);
    limit.nFiberEndLimit = numtext::Whole(limit.strFiberEndLimitValue);

    // The mode again: in mode Auto it clears the boxes just set.
    ShowMode();
    limitfields::ShowOffset(*this, kOffsetIds, theApp.CurrentSlot(), limit,
                            limitfields::kDeadZoneLimitSK7710);
    m_editOffset.SubclassDlgItem(IDC_OFFSET_EDIT, this);
    m_editOffset.SetNotifyParent(0);
    controls::ShowAndEnable(*this, {IDC_READ_OFFSET, IDC_WRITE_OFFSET}, false);
    return true;
}

// Matches the mode text exactly and takes an empty one as MANUAL. Other text, such as "auto" in
// lower case, selects no radio and changes no control; ValidateAndSave then leaves strMode as it
// was, because neither radio is checked.
void CPagelimitSK7710::ShowMode() {
    const std::string& mode = theApp.m_LimitParam.strMode;
    if (mode == "AUTO") {
        CheckRadioButton(IDC_MODE_AUTO, IDC_MODE_MANUAL, IDC_MODE_AUTO);
        OnModeAuto();
    } else if (mode == "MANUAL" || mode.empty()) {
        CheckRadioButton(IDC_MODE_AUTO, IDC_MODE_MANUAL, IDC_MODE_MANUAL);
        OnModeManual();
    }
}

// Clearing the boxes also decides what is saved: ValidateAndSave then writes "N" for both and
// skips their values. The edit texts stay, but the ticks are not restored, so after a change back
// to Manual the splice and reflectance edits remain disabled until their boxes are ticked.
void CPagelimitSK7710::OnModeAuto() {
    for (int id : {IDC_SPLICE_GROUP, IDC_SPLICE_CHECK, IDC_SPLICE_EDIT, IDC_SPLICE_SPIN,
                   IDC_REFLEC_GROUP, IDC_REFLEC_CHECK, IDC_REFLEC_EDIT, IDC_REFLEC_SPIN,
                   IDC_END_GROUP, IDC_END_EDIT, IDC_END_SPIN})
        EnableItem(id, false);
    SetCheck(IDC_SPLICE_CHECK, platform::BST_UNCHECKED);
    SetCheck(IDC_REFLEC_CHECK, platform::BST_UNCHECKED);
}

// The boxes are enabled without regard to their state, while each edit and spin pair follows its
// box. The fibre end has no box, so its controls are simply enabled.
void CPagelimitSK7710::OnModeManual() {
    EnableItem(IDC_SPLICE_GROUP, true);
    EnableItem(IDC_SPLICE_CHECK, true);
    limitfields::FollowCheck(*this, IDC_SPLICE_CHECK, {IDC_SPLICE_EDIT, IDC_SPLICE_SPIN});
    EnableItem(IDC_REFLEC_GROUP, true);
    EnableItem(IDC_REFLEC_CHECK, true);
    limitfields::FollowCheck(*this, IDC_REFLEC_CHECK, {IDC_REFLEC_EDIT, IDC_REFLEC_SPIN});
    for (int id : {IDC_END_GROUP, IDC_END_EDIT, IDC_END_SPIN}) EnableItem(id, true);
}

void CPagelimitSK7710::OnOK() {}

void CPagelimitSK7710::FieldCheck(void (*check)(CPagelimitSK7710&)) {
    // A message box takes the focus from the window; the check runs once for
    // the edit's own loss of the focus, and not at all once the dialog ends.
    if (m_bChecking || IsEnded()) return;
    m_bChecking = true;
    check(*this);
    m_bChecking = false;
}

// Takes the values from the controls into the shared record and saves it. Without a trace it
// returns before the record is touched. After a refusal the file is not written, though the mode
// and the "Y" or "N" letters are already set in memory.
int CPagelimitSK7710::ValidateAndSave() {
    const TraceSlot& slot = theApp.CurrentSlot();
    if (slot.nPointCount == 0) {
        LangMessageBox(kNoTraceText);
        return 0;
    }
    LimitParamRecord& limit = theApp.m_LimitParam;
    auto checked = [this](int id) { return GetCheck(id) == platform::BST_CHECKED; };
    if (checked(IDC_MODE_AUTO)) limit.strMode = "AUTO";
    if (checked(IDC_MODE_MANUAL)) limit.strMode = "MANUAL";
    // Every check runs, in this order, after a refusal too; the fibre end is
    // checked in mode Auto as well, where its edit is disabled.
    bool ok = true;
    // A cleared box stores only its letter. The text of its edit is not checked, so an unusable
    // value in a disabled edit cannot hold up OK.
    if (checked(IDC_SPLICE_CHECK)) {
        limit.strCheckSpliceExcurs = "Y";
        // The &= evaluates its right side even when ok is already false; writing ok = ok && ...
        // would skip the later fields after the first refusal.
        ok &= limitfields::TakeSplice(*this, IDC_SPLICE_EDIT, limit, m_RecordData);
    } else {
        limit.strCheckSpliceExcurs = "N";
    }
    if (checked(IDC_REFLEC_CHECK)) {
        limit.strCheckReflecExcurs = "Y";
        ok &= limitfields::TakeReflec(*this, IDC_REFLEC_EDIT, limit, m_RecordData);
    } else {
        limit.strCheckReflecExcurs = "N";
    }
    ok &= limitfields::TakeFiberEnd(*this, IDC_END_EDIT, limit, m_RecordData);
    ok &= limitfields::TakeOffset(*this, kOffsetIds, slot, limit, m_RecordData,
                                  limitfields::kDeadZoneLimitSK7710);
    // Here && is wanted: SaveLimit runs only when every check passed, and its own failure also
    // gives 0.
    return ok && limitfields::SaveLimit(limit, m_RecordData) ? 1 : 0;
}

// Call this after ValidateAndSave has returned 1: that proves the current slot has points and that
// the record holds the values just accepted.
void CPagelimitSK7710::ApplyEventThresholds() {
    const int cur = theApp.CurrentSlotIndex();
    TraceSlot& slot = theApp.CurrentSlot();
    double* samples = theApp.CurrentSamples();
    // The loss calculation is handed over as a callback and runs only if the pass calls it. It
    // refers to the locals of this method, so it must not be kept after RunDialogPass returns.
    eventpass::RunDialogPass(
        slot, cur, samples, theApp.m_LimitParam, eventpass::Variant::SK7710,
        [&] { return CTraceAnalysis(slot, samples, cur).ComputeOffsetLoss(); });
    if (!m_pView) return;
    m_pView->DrawScreenWave();
    // The report list is redrawn only when neither the two-per-page nor the four-per-page layout
    // is active.
    if (!theApp.m_bTwoPerPage && !theApp.m_bFourPerPage) m_pView->DrawReportWave(1, 0);
}

// A refused value leaves the dialog open with its texts in place for correction. The thresholds
// are applied before EndDialog.
void CPagelimitSK7710::OnConfirm() {
    if (!ValidateAndSave()) return;
    ApplyEventThresholds();
    EndDialog(platform::IDOK);
}
