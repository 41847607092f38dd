#pragma once
// The threshold dialog of the SK7710 family (dialog 213): the fibre-end mode,
// the splice, reflectance and fibre-end thresholds and the distance offset
// of [LIMIT]. The settings the family's pass does not use are written back
// as loaded. Checks, spins and OK work as in the general dialog.
#include <array>
#include <initializer_list>

#include "controls/numberedit.h"
#include "core/recorddata.h"
#include "platform/window/ctl_hooks.h"
#include "platform/window/dialog.h"

class TraceWindow;

namespace pagelimitsk7710 {
enum : int {
    IDD = 213,
    IDC_MODE_GROUP = 1183,
    IDC_MODE_AUTO = 1432,
    IDC_MODE_MANUAL = 1433,
    IDC_SPLICE_GROUP = 2012,
    IDC_SPLICE_CHECK = 1296,
    IDC_SPLICE_EDIT = 1018,
    IDC_SPLICE_SPIN = 1019,
    IDC_REFLEC_GROUP = 2013,
    IDC_REFLEC_CHECK = 1297,
    IDC_REFLEC_EDIT = 1028,
    IDC_REFLEC_SPIN = 1029,
    IDC_END_GROUP = 2015,
    IDC_END_EDIT = 1038,
    IDC_END_SPIN = 1039,
    IDC_OFFSET_GROUP = 1288,
    IDC_OFFSET_CHECK = 1287,
    IDC_OFFSET_VALUE_GROUP = 1289,
    IDC_OFFSET_EDIT = 1282,
    IDC_NEGATIVE_GROUP = 1290,
    IDC_NEGATIVE_CHECK = 1286,
    IDC_READ_OFFSET = 1067,
    IDC_WRITE_OFFSET = 1068,
    IDC_LIMIT_OK = 1137,
    IDC_LIMIT_CANCEL = 1138,
};
}  // namespace pagelimitsk7710

class CPagelimitSK7710 : public platform::CDialog {
public:
    // view: the trace window that OK's threshold pass redraws (none in a
    // program without one).
    explicit CPagelimitSK7710(TraceWindow* view = nullptr);

    bool OnInitDialog() override;
    // The dialog's default command (Enter in an edit) does nothing.
    void OnOK() override;

    // 1 when every value in use passed and [LIMIT] was written, else 0 (also
    // 0 without a trace, and when the file cannot be written).
    int ValidateAndSave();
    // The SK7710 threshold pass with the offsets just stored, on the current
    // trace, then the redraw of the trace window and the report list.
    void ApplyEventThresholds();

private:
    void OnConfirm();
    // Mode Auto: every threshold control disabled, both check boxes cleared.
    void OnModeAuto();
    // Mode Manual: the groups enabled, the edits as their check boxes say.
    void OnModeManual();
    // The mode radios and their action from the record's MODE.
    void ShowMode();
    void FieldCheck(void (*check)(CPagelimitSK7710&));

    CRecordData m_RecordData;
    CNumberEdit m_editOffset;
    TraceWindow* m_pView;
    std::array<platform::ControlHook, 3> m_spinKeys;
    bool m_bChecking = false;
};
