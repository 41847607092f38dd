// The response upgrade from a file: whole-file check, write pass, read pass
// and the comparison of what was sent with what came back.
#include "calibration/respondupgrade.h"

#include <memory>
#include <vector>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "calibration/respond.h"
#include "calibration/respondtable.h"
#include "core/cellcheck.h"
#include "link/commandsupport.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"
#include "platform/core/timing.h"

namespace respondupgrade {
namespace {

constexpr int kPauseBeforeReadMs = 1000;

constexpr LangTexts kWriteFailure{"Write the failure of the respond parameter", "写频响参数失败",
                                  "Запись провал реагировать параметра"};
constexpr LangTexts kReadFailure{"Read the failure of the respond parameter", "读频响参数失败",
                                 "Читать провал реагировать параметра"};
constexpr LangTexts kUpgradeFail{"Upgrade fail", "升级失败", "Обновление не удалось"};
constexpr LangTexts kUpgradeSucceed{"Upgrade succeed", "升级成功", "Обновление успеха"};

using Table =
    RespondRecord[respond::kWaveCount][respond::kStandardRanges][respond::kStandardPulses];
// What was sent and what came back, too large for the stack together.
struct Tables {
    Table write;
    Table read;
};

// The table cell of one list row and the row's three codes.
struct RowPlace {
    int k = 0, l = 0, m = 0;
    RespondRecord codes;
};

bool HasControlCharacter(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// Whether text is one hexadecimal digit naming a position of options.
bool NamesAnOption(const std::string& text, int list) {
    if (text.size() != 1) return false;
    const char c = text[0];
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value >= 0 && value < static_cast<int>(respond::OptionList(list).size());
}

// The places of the hidden editor's rows, from their labels; a label that
// matches nothing keeps the place of the row before.
std::vector<RowPlace> PlacesOfRows(const CRespond& hidden) {
    std::vector<RowPlace> places;
    RowPlace place;
    double dSamplingRate = 0.0;
    for (int i = 0; i < hidden.RowCount(); ++i) {
        CRespond::RowTextToCodes(hidden.m_List.GetItemText(i, 0), hidden.m_List.GetItemText(i, 1),
                                 hidden.m_List.GetItemText(i, 2), &place.k, &place.l, &place.m,
                                 &place.codes, &dSamplingRate);
        places.push_back(place);
    }
    return places;
}

// Section row of the file into cell, with the row's codes in fields 0-2.
void ReadFileRow(CRespond& hidden, const std::string& file, int row, const RowPlace& place,
                 RespondRecord* cell) {
    hidden.m_RecordData.ReadRespond(cell, row, file);
    cell->WaveLength = place.codes.WaveLength;
    cell->Range = place.codes.Range;
    cell->PulseWidth = place.codes.PulseWidth;
}

void ShowDifference(int k, int l, int m) {
    if (!HasLangText(theApp.m_nLanguage)) return;
    const std::string strResult = platform::Format("%d,%d,%d", k, l, m) + LangText(kUpgradeFail);
    platform::MessageBox(strResult, {}, platform::MB_OK);
}

}  // namespace

int RefusedFileField(const RespondRecord& rec) {
    for (int col = 3; col < respond::kColumnCount; ++col) {
        const std::string& text = rec.Field(col);
        if (HasControlCharacter(text)) return col;
        const int list = respond::OptionListOfColumn(col);
        if (list >= 0 && !NamesAnOption(text, list)) return col;
        // DA values and sample counts are stored as whole numbers: an empty
        // or other text would go out as 0.
        if (list < 0 && !cellcheck::IsNumberOf(cellcheck::NumberKind::Whole, text)) return col;
    }
    return COTDRCommand::RefusedRespondField(rec);
}

std::string RefusedFieldName(int row, int field) {
    return platform::Format("row %d (Respond%02x), %s", row, row,
                            RespondRecord::kKeys[static_cast<size_t>(field)]);
}

void UpgradeFromFile(CRespond& hidden) {
    const std::string szFileName = respondeditor::ChooseTableFile(true, &hidden);
    if (szFileName.empty()) return;

    // Cells that no row names stay empty in both, so they compare equal.
    const auto tables = std::make_unique<Tables>();
    Table& RespondWrite = tables->write;
    Table& RespondRead = tables->read;

    // The file's texts go into the instrument's fixed-width row: every row is
    // read and checked before the first is sent, so a file that cannot go
    // whole writes nothing.
    const std::vector<RowPlace> places = PlacesOfRows(hidden);
    const int rows = static_cast<int>(places.size());
    {
        platform::ProfileBatch batch(hidden.m_RecordData.TableFile(szFileName));
        for (int i = 0; i < rows; ++i) {
            const RowPlace& p = places[static_cast<size_t>(i)];
            RespondRecord& cell = RespondWrite[p.k][p.l][p.m];
            ReadFileRow(hidden, szFileName, i, p, &cell);
            if (const int field = RefusedFileField(cell); field >= 0) {
                wire::ShowRefusedField(RefusedFieldName(i, field).c_str());
                return;
            }
        }
    }

    for (const RowPlace& p : places) {
        if (!theApp.m_Command.WriteRespondParameter(RespondWrite[p.k][p.l][p.m])) {
            LangMessageBox(kWriteFailure);
            return;
        }
    }
    platform::Sleep(kPauseBeforeReadMs);

    for (int i = 0; i < rows; ++i) {
        const RowPlace& p = places[static_cast<size_t>(i)];
        RespondRecord& cell = RespondRead[p.k][p.l][p.m];
        ReadFileRow(hidden, szFileName, i, p, &cell);
        if (!theApp.m_Command.ReadRespondParameter(&cell)) {
            LangMessageBox(kReadFailure);
            return;
        }
    }

    for (int k = 0; k < respond::kWaveCount; ++k)
        for (int l = 0; l < respond::kStandardRanges; ++l)
            for (int m = 0; m < respond::kStandardPulses; ++m)
                for (int field = 3; field < respond::kColumnCount; ++field)
                    if (RespondWrite[k][l][m].Field(field) != RespondRead[k][l][m].Field(field)) {
                        ShowDifference(k, l, m);
                        return;
                    }
    LangMessageBox(kUpgradeSucceed);
}

}  // namespace respondupgrade
