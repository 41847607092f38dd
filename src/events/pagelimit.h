#pragma once
// The threshold dialog (dialog 130): the splice, reflectance, slope and
// fibre-end thresholds, the scatter coefficient and the distance offset of
// [LIMIT], edited in place in theApp.m_LimitParam. Every edit is checked as
// it is left; OK checks every value in use, writes the whole section, judges
// the current trace again and closes. The instrument's offset read and write
// buttons are kept hidden and disabled.
#include <array>

#include "controls/numberedit.h"
#include "core/recorddata.h"
#include "platform/window/ctl_hooks.h"
#include "platform/window/dialog.h"

class TraceWindow;

namespace pagelimit {
enum : int {
    IDD = 130,
    IDC_SPLICE_GROUP = 2012,
    IDC_SPLICE_NONE = 1015,
    IDC_SPLICE_ALL = 1016,
    IDC_SPLICE_VALUE = 1017,
    IDC_SPLICE_EDIT = 1018,
    IDC_SPLICE_SPIN = 1019,
    IDC_REFLEC_GROUP = 2013,
    IDC_REFLEC_NONE = 1025,
    IDC_REFLEC_ALL = 1026,
    IDC_REFLEC_VALUE = 1027,
    IDC_REFLEC_EDIT = 1028,
    IDC_REFLEC_SPIN = 1029,
    IDC_SLOPE_GROUP = 2014,
    IDC_SLOPE_NONE = 1030,
    IDC_SLOPE_ALL = 1031,
    IDC_SLOPE_VALUE = 1032,
    IDC_SLOPE_EDIT = 1033,
    IDC_SLOPE_SPIN = 1034,
    IDC_END_GROUP = 2015,
    IDC_END_AUTO = 1035,
    IDC_END_VALUE = 1037,
    IDC_END_EDIT = 1038,
    IDC_END_SPIN = 1039,
    IDC_SCATTER_GROUP = 2016,
    IDC_SCATTER_EDIT = 1444,
    IDC_SCATTER_SPIN = 1445,
    IDC_OFFSET_GROUP = 1288,
    IDC_OFFSET_CHECK = 1287,
    IDC_OFFSET_VALUE_GROUP = 1289,
    IDC_OFFSET_EDIT = 1282,
    IDC_NEGATIVE_GROUP = 1290,
    IDC_NEGATIVE_CHECK = 1286,
    IDC_SPLICE_CHECK = 1296,
    IDC_REFLEC_CHECK = 1297,
    IDC_SLOPE_CHECK = 1298,
    IDC_READ_OFFSET = 1067,
    IDC_WRITE_OFFSET = 1068,
    IDC_LIMIT_OK = 1137,
    IDC_LIMIT_CANCEL = 1138,
};
}  // namespace pagelimit

class Cpagelimit : public platform::CDialog {
public:
    // view: the trace window that OK's threshold pass redraws (none in a
    // program without one).
    explicit Cpagelimit(TraceWindow* view = nullptr);

    bool OnInitDialog() override;
    // The dialog's default command (Enter in an edit) does nothing.
    void OnOK() override;

    // 1 when every value in use passed and [LIMIT] was written, else 0 (also
    // 0 without a trace, and when the file cannot be written).
    int ValidateAndSave();
    // The general threshold pass with the offsets just stored, on the current
    // trace, then the redraw of the trace window and the report list.
    void ApplyEventThresholds();

    // The checks as an edit is left.
    void CheckSpliceField();
    void CheckSlopeField();
    void CheckReflecField();
    void CheckFiberEndField();
    void CheckScatterField();

private:
    void OnConfirm();
    // A check box enables or disables the controls of its group.
    void FollowCheck(int checkId, std::initializer_list<int> ids);
    void EnablePair(int editId, int spinId, bool enable);
    void InitModes();
    // Runs one field check unless one is running or the dialog has ended.
    void FieldCheck(void (Cpagelimit::*check)());

    CRecordData m_RecordData;
    CNumberEdit m_editOffset;
    TraceWindow* m_pView;
    std::array<platform::ControlHook, 5> m_spinKeys;
    bool m_bChecking = false;
};
