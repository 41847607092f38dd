// The splice parameter editor's local profiles: choosing in the save list
// stores the shown parameters as the next profile, choosing in the read list
// shows a stored one.
#include <optional>

#include "appstate/langtext.h"
#include "calibration/juncture.h"
#include "calibration/juncturerules.h"
#include "core/cellcheck.h"
#include "core/numbertext.h"
#include "core/spliceprofiles.h"
#include "core/writefailure.h"
#include "platform/window/msgbox.h"

using namespace juncture;

namespace {

const char* const kListFullText = "自定义50组已满,将另换文件保存";
constexpr LangTexts kSaveSuccess{"Save the success of the respond parameter", "保存频响参数成功",
                                 "Cохранять успеха реагировать параметра"};
constexpr LangTexts kOpenSuccess{"Open the success of the respond parameter", "打开频响参数成功",
                                 "Открыть успеха реагировать параметра"};

}  // namespace

void CJuncture::OnSaveProfile() {
    // Splice points are stored as sample counts, which need a refractive
    // index: without one nothing is stored.
    bool accepted = false;
    const double n = m_RecordData.ValidateNumber(ItemText(IDC_REFRACTIVE), kRefractiveMin,
                                                 kRefractiveMax, &accepted);
    if (!accepted) return;

    CSpliceProfiles profiles;
    const bool full = GetCount(IDC_PROFILE_SAVE) == MAX_PROFILE_ITEMS;
    if (full) {
        platform::MessageBox(kListFullText);
        // The full file is kept under the first backup name not yet used;
        // without that copy the save goes no further.
        std::string backup;
        if (!profiles.BackupProfileFile(&backup)) {
            ReportWriteFailure(backup);
            return;
        }
    }

    const Selection s = TakeSelection();
    int w = s.w, r = s.r, p = s.p;
    SpliceRespondRecord& cell = m_SpliceTable[w][r][p];
    KeyTextToCodes(s.wave, s.range, s.pulse, &w, &r, &p, &cell);
    const int selLevel = GetCurSel(IDC_LEVEL);
    cell.Level = selLevel >= 0 ? GetLBText(IDC_LEVEL, selLevel) : std::string();
    if (const int level = LevelOfWord(cell.Level)) {
        TakeGains(cell, level);
        cell.DAValue[level - 1] = DaEditToRecord(ItemText(IDC_DA));
    }
    cell.MinZeraDAValue = DaEditToRecord(ItemText(IDC_ZERO_DA_MIN));
    cell.MaxZeraDAValue = DaEditToRecord(ItemText(IDC_ZERO_DA_MAX));
    const double rate = CellSamplingRate(r, p);
    for (int k = 0; k < SpliceRespondRecord::JUNCTURE_COUNT; ++k)
        cell.Juncture[k] = SamplesText(ItemText(IDC_JUNC1 + k), n, rate);
    cell.Totalfields = ItemText(IDC_TOTAL_FIELDS);
    cell.Averagetimes = ItemText(IDC_AVERAGE_TIMES);
    cell.Datatype = std::to_string(GetCurSel(IDC_DATA_TYPE));
    cell.NoiseOffset = ItemText(IDC_NOISE_OFFSET);
    cell.Zeromode = std::to_string(GetCurSel(IDC_ZERO_MODE));
    cell.JuncLevel = std::to_string(GetCurSel(IDC_JUNC_LEVEL));

    // The new cycle starts at 1 once the full file is kept.
    const int nProfile = full ? 1 : GetCount(IDC_PROFILE_SAVE);
    std::string failed;
    if (!profiles.SaveProfile(cell, nProfile, nullptr, &failed)) {
        ReportWriteFailure(failed);
        return;
    }
    cell.Define = std::to_string(nProfile);

    if (full) {
        ResetContent(IDC_PROFILE_SAVE);
        ResetContent(IDC_PROFILE_READ);
        InsertString(IDC_PROFILE_SAVE, 0, ProfileItemText(1));
    }
    AddString(IDC_PROFILE_SAVE, ProfileItemText(nProfile + 1));
    AddString(IDC_PROFILE_READ, ProfileItemText(nProfile));
    SetCurSel(IDC_PROFILE_SAVE, nProfile);
    SetCurSel(IDC_PROFILE_READ, nProfile - 1);
    LangMessageBox(kSaveSuccess);
}

void CJuncture::OnReadProfile() {
    const int count = GetCount(IDC_PROFILE_READ);
    if (count < 1 || count > MAX_PROFILE_ITEMS) return;
    const int sel = GetCurSel(IDC_PROFILE_READ);
    const int nProfile = ProfileNumberOf(sel >= 0 ? GetLBText(IDC_PROFILE_READ, sel) : "");
    CSpliceProfiles profiles;
    // A profile missing from the file, or missing some of its values, would
    // show empty or first entries that a write would send; the shown values
    // stay as they are.
    if (!profiles.HoldsProfile(nProfile)) {
        cellcheck::ReportNotATable(CSpliceProfiles::ProfilePath());
        return;
    }
    SpliceRespondRecord rec;
    profiles.ReadProfile(&rec, nProfile);
    m_failedRead.Clear();

    static constexpr int kWaveIds[WAVE_RADIOS] = {IDC_WAVE_1310, IDC_WAVE_1550, IDC_WAVE_1490};
    int w = 0;
    for (int i = 0; i < WAVE_RADIOS; ++i)
        if (rec.WaveLength == WaveCodes[i]) w = i;
    CheckRadioButton(IDC_WAVE_1310, IDC_WAVE_1550, kWaveIds[w]);
    int r = 0;
    for (int i = RANGE_RADIOS - 1; i >= 0; --i)
        if (rec.Range == RangeCodes[RangeIndexOfRadio[i]]) r = i;
    CheckRadioButton(IDC_RANGE_FIRST, IDC_RANGE_LAST, IDC_RANGE_FIRST + r);
    int p = 0;
    for (int i = PULSE_RADIOS - 1; i >= 0; --i)
        if (rec.PulseWidth == PulseCodes[PulseIndexOfRadio[i]]) p = i;
    CheckRadioButton(IDC_PULSE_FIRST, IDC_PULSE_LAST, IDC_PULSE_FIRST + p);

    if (const int level = LevelOfWord(rec.Level)) {
        ShowGains(rec, level);
        SetItemText(IDC_DA, DaRecordToEdit(rec.DAValue[level - 1]));
    }
    SetItemText(IDC_ZERO_DA_MIN, DaRecordToEdit(rec.MinZeraDAValue));
    SetItemText(IDC_ZERO_DA_MAX, DaRecordToEdit(rec.MaxZeraDAValue));
    ShowSplicePoints(rec, CellSamplingRate(r, p));
    SetItemText(IDC_TOTAL_FIELDS, rec.Totalfields);
    SetItemText(IDC_AVERAGE_TIMES, rec.Averagetimes);
    SetCurSel(IDC_DATA_TYPE, numtext::Integer(rec.Datatype));
    SetItemText(IDC_NOISE_OFFSET, rec.NoiseOffset);
    SetCurSel(IDC_ZERO_MODE, numtext::Integer(rec.Zeromode));
    SetCurSel(IDC_JUNC_LEVEL, numtext::Integer(rec.JuncLevel));
    LangMessageBox(kOpenSuccess);
}
