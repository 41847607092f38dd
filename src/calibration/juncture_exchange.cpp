// The splice parameter editor's exchange with the instrument: "OTDR-->PC"
// reads the current cell, "PC-->OTDR" writes it and reads it back.
#include <optional>
#include <vector>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "calibration/juncture.h"
#include "calibration/juncturerules.h"
#include "core/cellcheck.h"
#include "link/commandsupport.h"
#include "platform/core/timing.h"

using namespace juncture;

namespace {

constexpr LangTexts kReadSuccess{"Read the success of the respond parameter", "读频响参数成功",
                                 "Читать успеха реагировать параметра"};
constexpr LangTexts kReadFailure{"Read the failure of the respond parameter", "读频响参数失败",
                                 "Читать провал реагировать параметра"};
constexpr LangTexts kWriteFailure{"Write the failure of the respond parameter", "写频响参数失败",
                                  "Запись провал реагировать параметра"};
constexpr LangTexts kWriteSuccess{"Write the success of the respond parameter", "写频响参数成功",
                                  "Запись успеха реагировать параметра"};

// Record fields of the zero-drift DA minimum (the maximum follows) and of
// the first splice point.
constexpr int kMinZeroDaField = 59;
constexpr int kFirstJunctureField = 61;

// The instrument's time to take a written set before it is read back.
constexpr int kReadBackPauseMs = 2000;

}  // namespace

void CJuncture::OnReadFromInstrument() {
    const int level = ShownLevel();
    const Selection s = TakeSelection();
    SpliceRespondRecord key;
    int w = s.w, r = s.r, p = s.p;
    KeyTextToCodes(s.wave, s.range, s.pulse, &w, &r, &p, &key);
    SpliceRespondRecord& cell = m_SpliceTable[w][r][p];
    cell.WaveLength = key.WaveLength;
    cell.Range = key.Range;
    cell.PulseWidth = key.PulseWidth;

    const int ok = theApp.m_Command.ReadSpliceRespondParameter(&cell);
    if (ok && level) {
        ShowGains(cell, level);
        SetItemText(IDC_DA, DaRecordToEdit(cell.DAValue[level - 1]));
    }
    SetItemText(IDC_ZERO_DA_MIN, DaRecordToEdit(cell.MinZeraDAValue));
    SetItemText(IDC_ZERO_DA_MAX, DaRecordToEdit(cell.MaxZeraDAValue));
    ShowSplicePoints(cell, CellSamplingRate(r, p));

    if (ok)
        m_failedRead.Clear();
    else
        m_failedRead.ReadFailed(ShownValues());

    // A read-back after a write reports only its failure; the write's own
    // message follows.
    if (!ok)
        LangMessageBox(kReadFailure);
    else if (!m_bReadBack)
        LangMessageBox(kReadSuccess);
}

std::vector<std::string> CJuncture::ShownValues() const {
    std::vector<std::string> texts;
    for (int j = 0; j < 8; ++j) {
        const int sel = GetCurSel(IDC_G1 + j);
        texts.push_back(std::to_string(sel) + (sel >= 0 ? ":" + GetLBText(IDC_G1 + j, sel) : ""));
    }
    for (int id : {IDC_DA, IDC_ZERO_DA_MIN, IDC_ZERO_DA_MAX, IDC_REFRACTIVE})
        texts.push_back(ItemText(id));
    for (int k = 0; k < SpliceRespondRecord::JUNCTURE_COUNT; ++k)
        texts.push_back(ItemText(IDC_JUNC1 + k));
    return texts;
}

bool CJuncture::CheckValueEdits(int level) const {
    using cellcheck::NumberKind;
    struct ValueEdit {
        int id;
        int field;
        NumberKind kind;
    };
    std::vector<ValueEdit> edits;
    if (level) edits.push_back({IDC_DA, DaField(level), NumberKind::Hex});
    edits.push_back({IDC_ZERO_DA_MIN, kMinZeroDaField, NumberKind::Hex});
    edits.push_back({IDC_ZERO_DA_MAX, kMinZeroDaField + 1, NumberKind::Hex});
    for (int k = 0; k < SpliceRespondRecord::JUNCTURE_COUNT; ++k)
        edits.push_back({IDC_JUNC1 + k, kFirstJunctureField + k, NumberKind::Real});
    for (const ValueEdit& e : edits) {
        // Empty or not a number, the value would go out as 0 or as its
        // leading digits.
        if (cellcheck::IsNumberOf(e.kind, ItemText(e.id))) continue;
        wire::ShowRefusedField(SpliceRespondRecord::kKeys[static_cast<size_t>(e.field)]);
        return false;
    }
    return true;
}

void CJuncture::OnWriteToInstrument() {
    // What a failed read left shown is not the instrument's set; whichever
    // cell or level is chosen now, it goes out only once the user changed it.
    if (m_failedRead.Refuses(ShownValues())) return;
    // Splice points cannot be counted without a refractive index.
    bool accepted = false;
    const double n = m_RecordData.ValidateNumber(ItemText(IDC_REFRACTIVE), kRefractiveMin,
                                                 kRefractiveMax, &accepted);
    if (!accepted) return;
    const int level = ShownLevel();
    if (!CheckValueEdits(level)) return;

    const Selection s = TakeSelection();
    int w = s.w, r = s.r, p = s.p;
    SpliceRespondRecord& cell = m_SpliceTable[w][r][p];
    KeyTextToCodes(s.wave, s.range, s.pulse, &w, &r, &p, &cell);
    if (level) {
        TakeGains(cell, level);
        cell.DAValue[level - 1] = DaEditToRecord(ItemText(IDC_DA));
    }
    cell.MinZeraDAValue = DaEditToRecord(ItemText(IDC_ZERO_DA_MIN));
    cell.MaxZeraDAValue = DaEditToRecord(ItemText(IDC_ZERO_DA_MAX));
    const double rate = CellSamplingRate(r, p);
    for (int k = 0; k < SpliceRespondRecord::JUNCTURE_COUNT; ++k)
        cell.Juncture[k] = SamplesText(ItemText(IDC_JUNC1 + k), n, rate);

    // A field that does not fit the set refuses the write with a message
    // naming it; that counts as a failed write.
    if (!theApp.m_Command.WriteSpliceRespondParameter(cell)) {
        LangMessageBox(kWriteFailure);
        return;
    }
    platform::Sleep(kReadBackPauseMs);
    m_bReadBack = 1;
    OnReadFromInstrument();
    m_bReadBack = 0;
    LangMessageBox(kWriteSuccess);
}
