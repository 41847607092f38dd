// The threshold dialog: its control table, opening, field checks, spin steps
// and OK.
#include "events/pagelimit.h"

#include "appstate/langtext.h"
#include "appstate/tracewindow.h"
#include "appstate/verdanex.h"
#include "controls/showenable.h"
#include "core/numbertext.h"
#include "events/eventthresholds.h"
#include "events/limitfields.h"
#include "events/traceanalysis.h"

using namespace pagelimit;
using limitfields::Field;
using limitfields::SpinField;
using platform::Ctl;
namespace Style = platform::Style;

namespace {

// Built on the first call and shared by later dialogs. Each row gives the id, the kind, the
// caption, the rectangle and, where needed, the style. The captions of the visible radios are only
// a fallback: OnInitDialog replaces them when the language has texts.
const platform::DialogTemplate& LimitTemplate() {
    static const platform::DialogTemplate kTemplate{
        IDD,
        "事件门限设置",
        {290, 268},
        {"Microsoft Sans Serif", 8},
        {
            {IDC_SPLICE_GROUP, Ctl::GroupBox, "接头门限(dB)", {7, 7, 136, 58}},
            {IDC_SPLICE_NONE,
             Ctl::Radio,
             "没有",
             {80, 19, 40, 10},
             Style::Group | Style::Hidden | Style::Disabled},
            {IDC_SPLICE_CHECK, Ctl::CheckBox, "使能", {14, 19, 62, 10}},
            {IDC_SPLICE_ALL, Ctl::Radio, "全部", {14, 33, 62, 10}},
            {IDC_SPLICE_VALUE, Ctl::Radio, ">", {14, 47, 62, 10}},
            {IDC_SPLICE_EDIT, Ctl::Edit, "", {80, 46, 40, 12}},
            {IDC_SPLICE_SPIN, Ctl::Spin, "", {120, 46, 10, 12}},
            {IDC_REFLEC_GROUP, Ctl::GroupBox, "反射率门限(dB)", {7, 70, 136, 58}},
            {IDC_REFLEC_NONE,
             Ctl::Radio,
             "没有",
             {80, 82, 40, 10},
             Style::Group | Style::Hidden | Style::Disabled},
            {IDC_REFLEC_CHECK, Ctl::CheckBox, "使能", {14, 82, 62, 10}},
            {IDC_REFLEC_ALL, Ctl::Radio, "全部", {14, 96, 62, 10}},
            {IDC_REFLEC_VALUE, Ctl::Radio, ">", {14, 110, 62, 10}},
            {IDC_REFLEC_EDIT, Ctl::Edit, "", {80, 109, 40, 12}},
            {IDC_REFLEC_SPIN, Ctl::Spin, "", {120, 109, 10, 12}},
            {IDC_SLOPE_GROUP, Ctl::GroupBox, "斜率门限(dB/km)", {7, 133, 136, 58}},
            {IDC_SLOPE_NONE,
             Ctl::Radio,
             "没有",
             {80, 145, 40, 10},
             Style::Group | Style::Hidden | Style::Disabled},
            {IDC_SLOPE_CHECK, Ctl::CheckBox, "使能", {14, 145, 62, 10}},
            {IDC_SLOPE_ALL, Ctl::Radio, "全部", {14, 159, 62, 10}},
            {IDC_SLOPE_VALUE, Ctl::Radio, ">", {14, 173, 62, 10}},
            {IDC_SLOPE_EDIT, Ctl::Edit, "", {80, 172, 40, 12}},
            {IDC_SLOPE_SPIN, Ctl::Spin, "", {120, 172, 10, 12}},
            {IDC_END_GROUP, Ctl::GroupBox, "光纤末端门限(dB)", {7, 196, 136, 46}},
            {IDC_END_AUTO, Ctl::Radio, "自动", {14, 208, 62, 10}, Style::Group},
            {IDC_END_VALUE, Ctl::Radio, ">", {14, 224, 62, 10}},
            {IDC_END_EDIT, Ctl::Edit, "", {80, 223, 40, 12}, Style::Group},
            {IDC_END_SPIN, Ctl::Spin, "", {120, 223, 10, 12}},
            {IDC_SCATTER_GROUP, Ctl::GroupBox, "散射系数", {150, 7, 133, 32}},
            {IDC_SCATTER_EDIT, Ctl::Edit, "", {158, 20, 50, 12}},
            {IDC_SCATTER_SPIN, Ctl::Spin, "", {208, 20, 10, 12}},
            {IDC_OFFSET_GROUP, Ctl::GroupBox, "测距偏移", {150, 44, 133, 106}},
            {IDC_OFFSET_CHECK, Ctl::CheckBox, "测距偏移", {158, 57, 117, 10}},
            {IDC_OFFSET_VALUE_GROUP, Ctl::GroupBox, "测距偏移量(m)", {158, 72, 117, 32}},
            {IDC_OFFSET_EDIT, Ctl::Edit, "", {166, 85, 60, 12}},
            {IDC_NEGATIVE_GROUP, Ctl::GroupBox, "负事件", {158, 109, 117, 32}},
            {IDC_NEGATIVE_CHECK, Ctl::CheckBox, "显示负事件", {166, 122, 105, 10}},
            {IDC_READ_OFFSET,
             Ctl::Button,
             "OTDR-->PC",
             {158, 158, 58, 14},
             Style::Hidden | Style::Disabled},
            {IDC_WRITE_OFFSET,
             Ctl::Button,
             "PC-->OTDR",
             {222, 158, 58, 14},
             Style::Hidden | Style::Disabled},
            {IDC_LIMIT_OK, Ctl::Button, "确定", {166, 244, 54, 14}},
            {IDC_LIMIT_CANCEL, Ctl::Button, "取消", {226, 244, 54, 14}},
        }};
    return kTemplate;
}

// Joins each spin to the edit it steps and to that edit's field. The last pair is only the spin's
// position range; the value is held in bounds by the field's own dMin and dMax, which is why
// splice and slope can do with {0, 6}. OnInitDialog stores one m_spinKeys entry per row under the
// same index, so a new row needs room there.
constexpr SpinField kSpins[] = {
    {IDC_SPLICE_SPIN, IDC_SPLICE_EDIT, limitfields::kSplice, {0, 6}},
    {IDC_SLOPE_SPIN, IDC_SLOPE_EDIT, limitfields::kSlope, {0, 6}},
    {IDC_REFLEC_SPIN, IDC_REFLEC_EDIT, limitfields::kReflec, {-99, -11}},
    {IDC_END_SPIN, IDC_END_EDIT, limitfields::kFiberEnd, {3, 15}},
    {IDC_SCATTER_SPIN, IDC_SCATTER_EDIT, limitfields::kScatter, {-99, -50}},
};

// Positional: check box, edit, negative-event box, as OffsetIds declares them. All are plain ints,
// so a swap would still compile.
constexpr limitfields::OffsetIds kOffsetIds{IDC_OFFSET_CHECK, IDC_OFFSET_EDIT, IDC_NEGATIVE_CHECK};

}  // namespace

// Only registers handlers; the controls get their contents in OnInitDialog. The view may be null,
// in which case the thresholds are applied without a redraw.
Cpagelimit::Cpagelimit(TraceWindow* view) : CDialog(LimitTemplate()), m_pView(view) {
    // The five edits report their loss of focus through FieldCheck, which keeps a check from
    // starting inside another one.
    OnKillFocus(IDC_SPLICE_EDIT, [this] { FieldCheck(&Cpagelimit::CheckSpliceField); });
    OnKillFocus(IDC_SLOPE_EDIT, [this] { FieldCheck(&Cpagelimit::CheckSlopeField); });
    OnKillFocus(IDC_REFLEC_EDIT, [this] { FieldCheck(&Cpagelimit::CheckReflecField); });
    OnKillFocus(IDC_END_EDIT, [this] { FieldCheck(&Cpagelimit::CheckFiberEndField); });
    OnKillFocus(IDC_SCATTER_EDIT, [this] { FieldCheck(&Cpagelimit::CheckScatterField); });
    // The handler holds its own copy of the row, so it does not depend on the loop variable when a
    // spin notice arrives later.
    for (const SpinField& s : kSpins)
        On(s.spin, platform::Notify::SpinDelta,
           [this, s] { limitfields::StepEdit(*this, s.edit, s.field); });

    // A click on a radio changes only which controls are enabled. The mode reaches the record on
    // OK, when ValidateAndSave reads the radios.
    OnClicked(IDC_SPLICE_NONE, [this] { EnablePair(IDC_SPLICE_EDIT, IDC_SPLICE_SPIN, false); });
    OnClicked(IDC_SPLICE_ALL, [this] { EnablePair(IDC_SPLICE_EDIT, IDC_SPLICE_SPIN, false); });
    OnClicked(IDC_SPLICE_VALUE, [this] { EnablePair(IDC_SPLICE_EDIT, IDC_SPLICE_SPIN, true); });
    OnClicked(IDC_REFLEC_NONE, [this] { EnablePair(IDC_REFLEC_EDIT, IDC_REFLEC_SPIN, false); });
    OnClicked(IDC_REFLEC_ALL, [this] { EnablePair(IDC_REFLEC_EDIT, IDC_REFLEC_SPIN, false); });
    OnClicked(IDC_REFLEC_VALUE, [this] { EnablePair(IDC_REFLEC_EDIT, IDC_REFLEC_SPIN, true); });
    OnClicked(IDC_SLOPE_NONE, [this] { EnablePair(IDC_SLOPE_EDIT, IDC_SLOPE_SPIN, false); });
    OnClicked(IDC_SLOPE_ALL, [this] { EnablePair(IDC_SLOPE_EDIT, IDC_SLOPE_SPIN, false); });
    OnClicked(IDC_SLOPE_VALUE, [this] { EnablePair(IDC_SLOPE_EDIT, IDC_SLOPE_SPIN, true); });
    OnClicked(IDC_END_AUTO, [this] { EnablePair(IDC_END_EDIT, IDC_END_SPIN, false); });
    OnClicked(IDC_END_VALUE, [this] { EnablePair(IDC_END_EDIT, IDC_END_SPIN, true); });
    // Switches the radios together with the edit and the spin. The record's "Y" or "N" is not
    // touched until OK.
    OnClicked(IDC_SPLICE_CHECK, [this] {
        FollowCheck(IDC_SPLICE_CHECK,
                    {IDC_SPLICE_ALL, IDC_SPLICE_VALUE, IDC_SPLICE_EDIT, IDC_SPLICE_SPIN});
    });
    OnClicked(IDC_REFLEC_CHECK, [this] {
        FollowCheck(IDC_REFLEC_CHECK,
                    {IDC_REFLEC_ALL, IDC_REFLEC_VALUE, IDC_REFLEC_EDIT, IDC_REFLEC_SPIN});
    });
    OnClicked(IDC_SLOPE_CHECK, [this] {
        FollowCheck(IDC_SLOPE_CHECK,
                    {IDC_SLOPE_ALL, IDC_SLOPE_VALUE, IDC_SLOPE_EDIT, IDC_SLOPE_SPIN});
    });
    // The offset edit and the negative-event box depend on this box, matching TakeOffset, which
    // reads neither when it is off.
    OnClicked(IDC_OFFSET_CHECK, [this] {
        FollowCheck(IDC_OFFSET_CHECK, {IDC_OFFSET_EDIT, IDC_NEGATIVE_CHECK});
    });
    // Bound to OnConfirm rather than OnOK, which does nothing in this class.
    OnClicked(IDC_LIMIT_OK, [this] { OnConfirm(); });
    OnClicked(IDC_LIMIT_CANCEL, [this] { OnCancel(); });
}

// Prepares the controls first, then loads the record and shows it. The order matters in the second
// half: the record must be read before InitModes, the scatter text and ShowOffset, since all three
// take their values from it.
bool Cpagelimit::OnInitDialog() {
    CDialog::OnInitDialog();

    controls::ShowAndEnable(*this, {IDC_SPLICE_NONE, IDC_REFLEC_NONE, IDC_SLOPE_NONE}, false);
    controls::ShowAndEnable(*this, {IDC_SPLICE_CHECK, IDC_REFLEC_CHECK, IDC_SLOPE_CHECK}, true);
    const int lang = theApp.m_nLanguage;
    // Otherwise the captions of the control table stay.
    if (HasLangText(lang)) {
        for (int id : {IDC_SPLICE_ALL, IDC_REFLEC_ALL, IDC_SLOPE_ALL, IDC_END_AUTO})
            SetItemText(id, limitfields::AutoCaption(lang));
        for (int id : {IDC_SPLICE_VALUE, IDC_REFLEC_VALUE, IDC_SLOPE_VALUE, IDC_END_VALUE})
            SetItemText(id, limitfields::ManualCaption(lang));
    }
    controls::ShowAndEnable(*this,
                            {IDC_OFFSET_GROUP, IDC_OFFSET_CHECK, IDC_OFFSET_VALUE_GROUP,
                             IDC_OFFSET_EDIT, IDC_NEGATIVE_GROUP, IDC_NEGATIVE_CHECK},
                            true);
    controls::ShowAndEnable(*this, {IDC_READ_OFFSET, IDC_WRITE_OFFSET}, false);
    // The index ties a spin's arrow-key hook to its row of the table, and the hook is kept in a
    // member beyond this call.
    for (size_t i = 0; i < std::size(kSpins); ++i) {
        SetScrollRange(kSpins[i].spin, kSpins[i].range[0], kSpins[i].range[1]);
        m_spinKeys[i] = platform::HookSpinArrowKeys(*this, kSpins[i].spin, kSpins[i].edit);
    }

    // A reference to the shared record, not a copy: what the field checks write is visible to the
    // rest of the program before OK is pressed.
    LimitParamRecord& limit = theApp.m_LimitParam;
    m_RecordData.ReadLimit(&limit);
    // Comes before InitModes, which turns the record's three check texts into ticks.
    eventpass::DefaultChecks(limit);
    InitModes();

    // The scatter coefficient has no mode and no check box, so it is loaded here and not in
    // InitModes. Storing the rewritten text keeps record and edit alike.
    limit.strScatterCoeff = limitfields::LoadedText(limit.strScatterCoeff, limitfields::kScatter);
    SetItemText(IDC_SCATTER_EDIT, limit.strScatterCoeff);

    // Follows the reading of the record, which supplies the offset settings when the current slot
    // has no points.
    limitfields::ShowOffset(*this, kOffsetIds, theApp.CurrentSlot(), limit,
                            limitfields::kDeadZoneLimitGeneral);
    // Attaching to the edit needs the control to exist, so it cannot be done in the constructor.
    m_editOffset.SubclassDlgItem(IDC_OFFSET_EDIT, this);
    m_editOffset.SetNotifyParent(0);
    return true;
}

// Turns each stored mode into a radio, an edit text and an enabled state. For "VALUE" the text,
// the edit and the number in the record are brought into line; for the other modes only the edit
// gets a stand-by text and the stored value is left alone, so it is still there if the mode is
// "VALUE" again later.
void Cpagelimit::InitModes() {
    LimitParamRecord& limit = theApp.m_LimitParam;
    // Splice and slope: "NONE" and "ALL" show as Auto, "VALUE" as Manual
    // with the stored value.
    struct Decimal {
        // The reference members point into the shared record, so writing to text and value below
        // changes the record even though the table and its rows are const.
        const std::string& mode;
        std::string& text;
        double& value;
        int first, all, manual, edit, spin, check;
        const std::string& checked;
        Field field;
    };
    // Filled by position, six ids in a row: first radio, Auto, Manual, edit, spin, check box. A
    // wrong order compiles and would drive the wrong control.
    const Decimal decimals[] = {
        {limit.strSpliceLimit, limit.strSpliceLimitValue, limit.dSpliceLimit, IDC_SPLICE_NONE,
         IDC_SPLICE_ALL, IDC_SPLICE_VALUE, IDC_SPLICE_EDIT, IDC_SPLICE_SPIN, IDC_SPLICE_CHECK,
         limit.strCheckSpliceExcurs, limitfields::kSplice},
        {limit.strSlopeLimit, limit.strSlopeLimitValue, limit.dSlopeLimit, IDC_SLOPE_NONE,
         IDC_SLOPE_ALL, IDC_SLOPE_VALUE, IDC_SLOPE_EDIT, IDC_SLOPE_SPIN, IDC_SLOPE_CHECK,
         limit.strCheckSlopeExcurs, limitfields::kSlope},
    };
    for (const Decimal& d : decimals) {
        if (d.mode == "VALUE") {
            // Clears the radios from the first id to the last and checks the one named, so the ids
            // of a group must form one range with no other radios in between.
            CheckRadioButton(d.first, d.manual, d.manual);
            EnablePair(d.edit, d.spin, true);
            // Rewritten before it is shown and read: a stored "1.234" becomes "1.23" in the record
            // and the edit, and the number is 1.23.
            d.text = limitfields::LoadedText(d.text, d.field);
            SetItemText(d.edit, d.text);
            d.value = numtext::Decimal(d.text);
        } else {
            CheckRadioButton(d.first, d.manual, d.all);
            SetItemText(d.edit, d.field.replacement);
            // An unknown mode also shows as Auto, but does not disable the edit and the spin here.
            if (d.mode == "NONE" || d.mode == "ALL") EnablePair(d.edit, d.spin, false);
        }
        SetCheck(d.check, d.checked == "Y" ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        // Runs after the mode's own EnablePair calls, so the check box has the last word on the
        // edit and the spin.
        FollowCheck(d.check, {d.all, d.manual, d.edit, d.spin});
    }

    // Handled apart from the two above because the value is a whole number and "NONE" has a text
    // of its own.
    if (limit.strReflecLimit == "VALUE") {
        CheckRadioButton(IDC_REFLEC_NONE, IDC_REFLEC_VALUE, IDC_REFLEC_VALUE);
        EnablePair(IDC_REFLEC_EDIT, IDC_REFLEC_SPIN, true);
        limit.strReflecLimitValue =
            limitfields::LoadedText(limit.strReflecLimitValue, limitfields::kReflec);
        SetItemText(IDC_REFLEC_EDIT, limit.strReflecLimitValue);
        limit.nReflecLimit = numtext::Whole(limit.strReflecLimitValue);
    } else {
        CheckRadioButton(IDC_REFLEC_NONE, IDC_REFLEC_VALUE, IDC_REFLEC_ALL);
        const bool none = limit.strReflecLimit == "NONE";
        // "NONE" shows "-60"; "ALL" and unknown modes show "-99".
        SetItemText(IDC_REFLEC_EDIT,
                    none ? limitfields::kReflecNoneText : limitfields::kReflec.replacement);
        if (none || limit.strReflecLimit == "ALL")
            EnablePair(IDC_REFLEC_EDIT, IDC_REFLEC_SPIN, false);
    }
    SetCheck(IDC_REFLEC_CHECK,
             limit.strCheckReflecExcurs == "Y" ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    FollowCheck(IDC_REFLEC_CHECK,
                {IDC_REFLEC_ALL, IDC_REFLEC_VALUE, IDC_REFLEC_EDIT, IDC_REFLEC_SPIN});

    // The fibre end has two radios and no check box, and its automatic mode is called "AUTO" where
    // the others use "ALL".
    if (limit.strFiberEndLimit == "VALUE") {
        CheckRadioButton(IDC_END_AUTO, IDC_END_VALUE, IDC_END_VALUE);
        EnablePair(IDC_END_EDIT, IDC_END_SPIN, true);
        limit.strFiberEndLimitValue =
            limitfields::LoadedText(limit.strFiberEndLimitValue, limitfields::kFiberEnd);
        SetItemText(IDC_END_EDIT, limit.strFiberEndLimitValue);
        limit.nFiberEndLimit = numtext::Whole(limit.strFiberEndLimitValue);
    } else {
        CheckRadioButton(IDC_END_AUTO, IDC_END_VALUE, IDC_END_AUTO);
        SetItemText(IDC_END_EDIT, limitfields::kFiberEnd.replacement);
        if (limit.strFiberEndLimit == "AUTO") EnablePair(IDC_END_EDIT, IDC_END_SPIN, false);
    }
}

// Empty on purpose of effect: the base class's OnOK is not called, so this route neither saves nor
// closes the dialog. OnConfirm does both.
void Cpagelimit::OnOK() {}

// Edit and spin change together, so a disabled edit is not left with a working spin beside it.
void Cpagelimit::EnablePair(int editId, int spinId, bool enable) {
    EnableItem(editId, enable);
    EnableItem(spinId, enable);
}

void Cpagelimit::FollowCheck(int checkId, std::initializer_list<int> ids) {
    // Inside the class the bare name finds this member, so the shared function has to be named
    // with its namespace.
    limitfields::FollowCheck(*this, checkId, ids);
}

// Takes the check as a member pointer, so one guard serves all five fields.
void Cpagelimit::FieldCheck(void (Cpagelimit::*check)()) {
    // A message box takes the focus from the window; the check runs once for
    // the edit's own loss of the focus, and not at all once the dialog ends.
    if (m_bChecking || IsEnded()) return;
    // One flag for all fields: if another edit loses the focus while a check is running, that
    // edit's check is dropped. Its value is judged at its next loss of focus or on OK.
    m_bChecking = true;
    (this->*check)();
    m_bChecking = false;
}

void Cpagelimit::CheckSpliceField() {
    limitfields::LeaveSplice(*this, IDC_SPLICE_EDIT, theApp.m_LimitParam);
}

void Cpagelimit::CheckSlopeField() {
    limitfields::LeaveSlope(*this, IDC_SLOPE_EDIT, theApp.m_LimitParam);
}

void Cpagelimit::CheckReflecField() {
    limitfields::LeaveReflec(*this, IDC_REFLEC_EDIT, theApp.m_LimitParam, m_RecordData);
}

void Cpagelimit::CheckFiberEndField() {
    limitfields::LeaveFiberEnd(*this, IDC_END_EDIT, theApp.m_LimitParam, m_RecordData);
}

void Cpagelimit::CheckScatterField() {
    limitfields::LeaveScatter(*this, IDC_SCATTER_EDIT, theApp.m_LimitParam, m_RecordData);
}

// Gives 1 only when the fields taken have passed and the write has succeeded. The record is
// changed along the way, so after a 0 it may already hold new modes and refused values, while
// nothing has been written by this call unless the write itself failed.
int Cpagelimit::ValidateAndSave() {
    const TraceSlot& slot = theApp.CurrentSlot();
    // Left before the record is touched. This also assures ApplyEventThresholds, which runs after
    // a 1, of a slot with points.
    if (slot.nPointCount == 0) {
        LangMessageBox(kNoTraceText);
        return 0;
    }
    LimitParamRecord& limit = theApp.m_LimitParam;
    auto checked = [this](int id) { return GetCheck(id) == platform::BST_CHECKED; };
    // The mode of a threshold from its radios (none checked: unchanged).
    auto takeMode = [&](std::string& mode, int none, int all, int manual) {
        if (checked(none)) mode = "NONE";
        if (checked(all)) mode = "ALL";
        if (checked(manual)) mode = "VALUE";
    };
    // Every check runs, in this order, after a refusal too.
    bool ok = true;
    // The &= operator evaluates its right side even when ok is already false; with && the later
    // fields would be skipped. One press of OK thus puts the replacement into each refused edit.
    if (checked(IDC_SPLICE_CHECK)) {
        limit.strCheckSpliceExcurs = "Y";
        takeMode(limit.strSpliceLimit, IDC_SPLICE_NONE, IDC_SPLICE_ALL, IDC_SPLICE_VALUE);
        // In the other modes the edit is not read, so whatever text it shows cannot cause a
        // refusal.
        if (limit.strSpliceLimit == "VALUE")
            ok &= limitfields::TakeSplice(*this, IDC_SPLICE_EDIT, limit, m_RecordData);
    } else {
        // Only the switch is stored; the mode and the value keep what they had, ready for when the
        // box is ticked again.
        limit.strCheckSpliceExcurs = "N";
    }
    if (checked(IDC_SLOPE_CHECK)) {
        limit.strCheckSlopeExcurs = "Y";
        takeMode(limit.strSlopeLimit, IDC_SLOPE_NONE, IDC_SLOPE_ALL, IDC_SLOPE_VALUE);
        if (limit.strSlopeLimit == "VALUE")
            ok &= limitfields::TakeSlope(*this, IDC_SLOPE_EDIT, limit, m_RecordData);
    } else {
        limit.strCheckSlopeExcurs = "N";
    }
    if (checked(IDC_REFLEC_CHECK)) {
        limit.strCheckReflecExcurs = "Y";
        takeMode(limit.strReflecLimit, IDC_REFLEC_NONE, IDC_REFLEC_ALL, IDC_REFLEC_VALUE);
        if (limit.strReflecLimit == "VALUE")
            ok &= limitfields::TakeReflec(*this, IDC_REFLEC_EDIT, limit, m_RecordData);
    } else {
        limit.strCheckReflecExcurs = "N";
    }
    // With neither radio checked the stored mode stays and the edit is not judged.
    if (checked(IDC_END_AUTO)) {
        limit.strFiberEndLimit = "AUTO";
    } else if (checked(IDC_END_VALUE)) {
        limit.strFiberEndLimit = "VALUE";
        ok &= limitfields::TakeFiberEnd(*this, IDC_END_EDIT, limit, m_RecordData);
    }
    // Taken on each OK, since no box or mode can switch the scatter coefficient off.
    ok &= limitfields::TakeScatter(*this, IDC_SCATTER_EDIT, limit, m_RecordData);
    // The slot is needed for the upper bound, which depends on the trace's range: 325 allows
    // offsets up to 16.25 m.
    ok &= limitfields::TakeOffset(*this, kOffsetIds, slot, limit, m_RecordData,
                                  limitfields::kDeadZoneLimitGeneral);
    // Here the short circuit is wanted: after a refusal SaveLimit is not called. The conditional
    // applies to the whole && expression.
    return ok && limitfields::SaveLimit(limit, m_RecordData) ? 1 : 0;
}

// Runs the event pass on the current slot with the thresholds just stored in the shared record,
// then has the view draw the result.
void Cpagelimit::ApplyEventThresholds() {
    const int cur = theApp.CurrentSlotIndex();
    TraceSlot& slot = theApp.CurrentSlot();
    double* samples = theApp.CurrentSamples();
    // The offset loss is computed only if and when the pass calls the lambda. It captures locals
    // by reference, so it must not be kept after this method returns.
    eventpass::RunDialogPass(
        slot, cur, samples, theApp.m_LimitParam, eventpass::Variant::General,
        [&] { return CTraceAnalysis(slot, samples, cur).ComputeOffsetLoss(); });
    // The pass has already run by now; without a view only the drawing is left out.
    if (!m_pView) return;
    m_pView->DrawScreenWave();
    // The report wave is drawn again only when neither multi-trace page flag is set.
    if (!theApp.m_bTwoPerPage && !theApp.m_bFourPerPage) m_pView->DrawReportWave(1, 0);
}

// The order is fixed: check and save, apply, close. A refusal or a failed write leaves the dialog
// open with its edits still there to correct, and no event pass is run.
void Cpagelimit::OnConfirm() {
    if (!ValidateAndSave()) return;
    ApplyEventThresholds();
    EndDialog(platform::IDOK);
}
