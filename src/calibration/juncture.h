#pragma once
// CJuncture, the splice parameter editor (dialog 208): one splice record per
// wavelength, range and pulse width, shown one level at a time, read from and
// written to the instrument, and kept as numbered local profiles. The dialog
// holds its table of 360 records until it closes; nothing loads it at start.
#include <array>
#include <string>
#include <vector>

#include "core/recorddata.h"
#include "core/settingsrecords.h"
#include "core/tablerecords.h"
#include "link/failedread.h"
#include "platform/window/ctl_hooks.h"
#include "platform/window/dialog.h"

namespace juncture {
enum : int {
    IDD = 208,
    IDC_LEVEL = 1082,
    IDC_G1 = 1371,  // 1371 .. 1374 G1 .. G4, 1375 .. 1378 F1 .. F4
    IDC_F1 = 1375,
    IDC_DA_SPIN = 1387,
    IDC_DA = 1390,
    IDC_DATA_TYPE = 1083,
    IDC_ZERO_MODE = 1084,
    IDC_JUNC_LEVEL = 1414,
    IDC_JUNC1 = 1401,  // 1401 .. 1405
    IDC_ZERO_DA_MIN = 1406,
    IDC_ZERO_DA_MAX = 1407,
    IDC_TOTAL_FIELDS = 1408,
    IDC_AVERAGE_TIMES = 1409,
    IDC_NOISE_OFFSET = 1410,
    IDC_NOISE_OFFSET_SPIN = 1416,
    IDC_AVERAGE_TIMES_SPIN = 1417,
    IDC_TOTAL_FIELDS_SPIN = 1418,
    IDC_ZERO_DA_MAX_SPIN = 1419,
    IDC_ZERO_DA_MIN_SPIN = 1420,
    IDC_JUNC1_SPIN = 1421,
    IDC_JUNC2_SPIN = 1422,
    IDC_JUNC3_SPIN = 1423,
    IDC_JUNC5_SPIN = 1424,
    IDC_JUNC4_SPIN = 1425,
    IDC_PROFILE_SAVE = 1430,
    IDC_PROFILE_READ = 1431,
    IDC_READ_INSTRUMENT = 1069,
    IDC_WRITE_INSTRUMENT = 1070,
    IDC_REFRACTIVE_GROUP = 1206,
    IDC_REFRACTIVE = 1073,
    IDC_WAVE_GROUP = 1182,
    IDC_WAVE_1310 = 1454,
    IDC_WAVE_1490 = 1455,
    IDC_WAVE_1550 = 1456,
    IDC_RANGE_FIRST = 1358,  // 1358 .. 1367
    IDC_RANGE_LAST = 1367,
    IDC_PULSE_FIRST = 1345,  // 1345 .. 1356
    IDC_PULSE_LAST = 1356,
};
}  // namespace juncture

class CJuncture : public platform::CDialog {
public:
    explicit CJuncture(platform::CWnd* pParent = nullptr);

    bool OnInitDialog() override;

    // The WaveLength, Range and PulseWidth codes of rec and the radio
    // positions from the names of a wavelength, a metric range and a pulse
    // width; a name that matches nothing leaves its code and index.
    static void KeyTextToCodes(const std::string& wave, const std::string& range,
                               const std::string& pulse, int* pW, int* pR, int* pP,
                               SpliceRespondRecord* rec);

    // "OTDR-->PC": reads the current cell from the instrument and shows it.
    void OnReadFromInstrument();
    // "PC-->OTDR": takes the shown values into the current cell, writes it
    // and reads it back.
    void OnWriteToInstrument();
    // Choosing in the save list stores the shown parameters as the next
    // profile; choosing in the read list shows a profile.
    void OnSaveProfile();
    void OnReadProfile();

    // The cell of the radios' positions (what the dialog shows).
    const SpliceRespondRecord& Cell(int w, int r, int p) const { return m_SpliceTable[w][r][p]; }

private:
    // The radio positions of the current selection (0 where a group has
    // none) and the names they stand for.
    struct Selection {
        int w = 0;
        int r = 0;
        int p = 0;
        std::string wave;
        std::string range;
        std::string pulse;
    };
    Selection TakeSelection() const;
    SpliceRespondRecord& CurrentCell(const Selection& s) { return m_SpliceTable[s.w][s.r][s.p]; }
    // The shown level (1 .. 6), or 0 when the level combo has no selection.
    int ShownLevel() const;

    void FillRadioCaptions();
    void FillCombos();
    void SelectFromTestSettings();
    void FillProfileLists();

    void OnSelchangeZeroMode();
    // The gain combos of level L from rec. A code outside a combo's list is
    // shown as an extra entry at its end, which TakeGains writes back
    // unchanged; an earlier extra entry goes.
    void ShowGains(const SpliceRespondRecord& rec, int level);
    void TakeGains(SpliceRespondRecord& rec, int level) const;
    void StepEdit(int editId, int spinRuleIndex);
    void OnDeltaposZeroDAMin();
    void OnDeltaposZeroDAMax();
    void ClampEdit(int editId, int ruleIndex);
    void OnKillFocusRefractiveIndex();
    void OnBnClickedOk();
    void OnBnClickedCancel();

    // Every edit whose value the write sends (the DA of the shown level, the
    // zero-drift DA limits, the splice points) holds a number of its kind;
    // otherwise the first that does not is named and false returned.
    bool CheckValueEdits(int level) const;

    // The texts of every control whose value a write takes (gains, DA,
    // zero-drift limits, splice points, refractive index).
    std::vector<std::string> ShownValues() const;

    // The splice points of rec in metres at the shown refractive index into
    // edits 1401 .. 1405; empty while the index is no valid one.
    void ShowSplicePoints(const SpliceRespondRecord& rec, double rate);

    CRecordData m_RecordData;
    int m_bReadBack = 0;
    TestParamRecord m_TestParam;
    SpliceRespondRecord m_SpliceTable[3][10][12];
    std::array<int, 4> m_nGUpper{};
    std::array<int, 4> m_nFUpper{};
    std::array<platform::ControlHook, 11> m_spinKeys;
    FailedReadGuard m_failedRead;
};
