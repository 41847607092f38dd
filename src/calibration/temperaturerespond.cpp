// The temperature-drift editor: its control table, the exchange with the
// instrument and the table files.
#include "calibration/temperaturerespond.h"

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "calibration/respondeditor.h"
#include "core/cellcheck.h"
#include "core/writefailure.h"
#include "link/commandsupport.h"

using platform::Ctl;

namespace {

using T = CTemperatureRespond;

// Two columns: -10, 0, 10 ... 50 degrees on the left, -5, 5 ... 45 on the
// right, each label beside its box.
const platform::DialogTemplate& TemperatureTemplate() {
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid for every dialog constructed from it.
    static const platform::DialogTemplate kTemplate = [] {
        platform::DialogTemplate t{T::IDD, "温漂频响", {230, 178}, {"MS Shell Dlg", 8}, {}};
        // Entry i belongs to kLabelIds[i], kBoxIds[i] and value i of the record, so the order here
        // must follow the record's field order.
        static const char* const kLabels[TempRespondRecord::FIELD_COUNT] = {
            "-10度：", "-5度：", "0度：",  "5度：",  "10度：", "15度：", "20度：",
            "25度：",  "30度：", "35度：", "40度：", "45度：", "50度："};
        for (int i = 0; i < TempRespondRecord::FIELD_COUNT; ++i) {
            // Even indexes go left and odd ones right, with i / 2 as the line. Index 12 (50
            // degrees) gets x = 10 and y = 10 + 6 * 20 = 130, so its box ends at 142, above the
            // buttons at 154.
            const int x = i % 2 == 0 ? 10 : 120;
            const int y = 10 + (i / 2) * 20;
            t.controls.push_back({T::kLabelIds[i], Ctl::Static, kLabels[i], {x, y + 2, 45, 8}});
            t.controls.push_back({T::kBoxIds[i], Ctl::Edit, "", {x + 48, y, 50, 12}});
        }
        t.controls.push_back({T::IDC_READ, Ctl::Button, "OTDR-->PC", {10, 154, 48, 14}});
        t.controls.push_back({T::IDC_WRITE, Ctl::Button, "PC-->OTDR", {64, 154, 48, 14}});
        t.controls.push_back({T::IDC_SAVE, Ctl::Button, "保存", {118, 154, 48, 14}});
        t.controls.push_back({T::IDC_OPEN, Ctl::Button, "打开", {172, 154, 48, 14}});
        return t;
    }();
    return kTemplate;
}

constexpr LangTexts kReadSuccess{"Read the success of the temperature respond parameter",
                                 "读温漂频响参数成功",
                                 "Читать успеха температуры реагировать параметра"};
constexpr LangTexts kConnectFailed{"FFailed to connect to the device", "未能连接设备",
                                   "Не удалось выполнить подключение устройств"};
constexpr LangTexts kWriteSuccess{"Write the success of the temperature respond parameter",
                                  "写温漂频响参数成功",
                                  "Запись успеха температуры реагировать параметра"};
constexpr LangTexts kWriteFailure{"Write the failure of the temperature respond parameter",
                                  "写温漂频响参数失败",
                                  "Запись провал температуры реагировать параметра"};
constexpr LangTexts kExitFailure{"Exit failure", "退出失败", "Выйти провал"};

}  // namespace

// The handlers capture this, so they are valid only while the dialog object stays where it was
// constructed.
CTemperatureRespond::CTemperatureRespond() : CDialog(TemperatureTemplate(), nullptr) {
    OnClicked(IDC_READ, [this] { OnReadFromInstrument(); });
    OnClicked(IDC_WRITE, [this] { OnWriteToInstrument(); });
    OnClicked(IDC_SAVE, [this] { OnSave(); });
    OnClicked(IDC_OPEN, [this] { OnOpen(); });
}

bool CTemperatureRespond::OnInitDialog() {
    CDialog::OnInitDialog();
    // Called without a path, unlike in OnOpen; SaveToProgramIni is the matching write.
    m_RecordData.ReadTempRespond(&m_TempRespond);
    ShowRecord();
    return true;
}

// Overwrites whatever was typed in the boxes, so it runs only once the record holds the values to
// be shown.
void CTemperatureRespond::ShowRecord() {
    for (int i = 0; i < TempRespondRecord::FIELD_COUNT; ++i)
        SetItemText(kBoxIds[i], m_TempRespond.Value[i]);
}

// Copies the texts as typed, with no check of its own; OnWriteToInstrument therefore calls
// RefuseUnfitBox first.
void CTemperatureRespond::TakeBoxes() {
    for (int i = 0; i < TempRespondRecord::FIELD_COUNT; ++i)
        m_TempRespond.Value[i] = ItemText(kBoxIds[i]);
}

// Works on a local copy, so a refusal leaves m_TempRespond as it was. Returns true after naming
// the first unfit field to the user.
bool CTemperatureRespond::RefuseUnfitBox() const {
    TempRespondRecord boxes;
    // Stays -1 while no unfit box is found. The loop goes on after a hit, but the test on unfit
    // keeps the first index.
    int unfit = -1;
    for (int i = 0; i < TempRespondRecord::FIELD_COUNT; ++i) {
        boxes.Value[i] = ItemText(kBoxIds[i]);
        // An empty box or one that is no whole number would go out as 0.
        if (unfit < 0 && !cellcheck::IsNumberOf(cellcheck::NumberKind::Whole, boxes.Value[i]))
            unfit = i;
    }
    // Asked only when every box holds a whole number; it needs the complete copy, since it judges
    // the record as a whole.
    if (unfit < 0) unfit = COTDRCommand::RefusedTemperatureField(boxes);
    if (unfit < 0) return false;
    wire::ShowRefusedField(TempRespondRecord::kKeys[static_cast<size_t>(unfit)]);
    return true;
}

void CTemperatureRespond::OnReadFromInstrument() {
    // A failed read says nothing and leaves the instrument in its exchange.
    if (!theApp.m_Command.ReadTemperatureRespondParameter(&m_TempRespond)) {
        // The boxes still show the texts from before the read; they are noted here, and
        // OnWriteToInstrument consults the note before sending.
        m_failedRead.ReadFailed(BoxTexts());
        return;
    }
    m_failedRead.Clear();
    ShowRecord();
    LangMessageBox(kReadSuccess);
    // Reached only after a successful read, so a failed exit shows as a second message after the
    // success one.
    if (!theApp.m_Command.Exit()) LangMessageBox(kExitFailure);
}

void CTemperatureRespond::OnWriteToInstrument() {
    // Checked before the handshake, so a refused box sends nothing at all.
    if (m_failedRead.Refuses(BoxTexts())) return;
    if (RefuseUnfitBox()) return;
    if (!theApp.m_Command.Handshake()) {
        LangMessageBox(kConnectFailed);
        return;
    }
    // Taken only once the handshake has succeeded, so a failed connection leaves the record
    // unchanged.
    TakeBoxes();
    LangMessageBox(theApp.m_Command.WriteTemperatureRespondParameter(m_TempRespond)
                       ? kWriteSuccess
                       : kWriteFailure);
    // Runs whether or not the write succeeded, because the handshake has already opened the
    // exchange.
    if (!theApp.m_Command.Exit()) LangMessageBox(kExitFailure);
}

void CTemperatureRespond::OnSave() {
    const std::string path = respondeditor::ChooseTableFile(false, this);
    // A cancelled choice returns before TakeBoxes, leaving the record untouched.
    if (path.empty()) return;
    TakeBoxes();
    if (!m_RecordData.WriteTempRespond(m_TempRespond, path)) ReportWriteFailure(path);
}

void CTemperatureRespond::OnOpen() {
    const std::string path = respondeditor::ChooseTableFile(true, this);
    if (path.empty()) return;
    // Only a file with every value of the table: any other would show as
    // empty boxes that a later write would send as zeros.
    if (!cellcheck::SectionHoldsKeys(m_RecordData.TableFile(path), "TEMPRESPOND",
                                     TempRespondRecord::kKeys)) {
        cellcheck::ReportNotATable(path);
        return;
    }
    m_RecordData.ReadTempRespond(&m_TempRespond, path);
    // The boxes are about to show the file's values, so an earlier failed read no longer concerns
    // them.
    m_failedRead.Clear();
    ShowRecord();
}

// Gives the texts in kBoxIds order, the same for the failed-read note and the later check against
// it.
std::vector<std::string> CTemperatureRespond::BoxTexts() const {
    std::vector<std::string> texts;
    for (int id : kBoxIds) texts.push_back(ItemText(id));
    return texts;
}

// Takes the boxes first, so edits that were never saved or sent are stored too.
void CTemperatureRespond::SaveToProgramIni() {
    TakeBoxes();
    if (!m_RecordData.WriteTempRespond(m_TempRespond))
        ReportWriteFailure(m_RecordData.GetIniPath());
}
