#pragma once
// The temperature-drift editor (dialog 162): the instrument's thirteen drift
// values, one for each ambient temperature from -10 to 50 degrees in steps of
// 5, read from and written to the instrument and kept in [TEMPRESPOND] of an
// INI file. Modal, without a parent; the trace view's command 32855 runs it.
#include <string>
#include <vector>

#include "core/recorddata.h"
#include "core/tablerecords.h"
#include "link/failedread.h"
#include "platform/window/dialog.h"

class CTemperatureRespond : public platform::CDialog {
public:
    enum : int {
        IDD = 162,
        IDC_READ = 1067,   // "OTDR-->PC"
        IDC_WRITE = 1068,  // "PC-->OTDR"
        IDC_SAVE = 2006,
        IDC_OPEN = 2005,
    };
    // The edit box and the label of each field of the record (-10 to 50
    // degrees).
    static constexpr int kBoxIds[TempRespondRecord::FIELD_COUNT] = {
        1088, 1093, 1090, 1091, 1092, 1096, 1097, 1098, 1099, 1100, 1094, 1101, 1095};
    static constexpr int kLabelIds[TempRespondRecord::FIELD_COUNT] = {
        1186, 1187, 1188, 1189, 1190, 1191, 1192, 1193, 1194, 1195, 1196, 1197, 1198};

    CTemperatureRespond();

    // The values of [TEMPRESPOND] in the program's INI file.
    bool OnInitDialog() override;
    // "OTDR-->PC": the table from the instrument, then the exit command.
    void OnReadFromInstrument();
    // "PC-->OTDR": the boxes to the instrument after a handshake, then the
    // exit command.
    void OnWriteToInstrument();
    // The boxes to and from [TEMPRESPOND] of a file the user chooses.
    void OnSave();
    void OnOpen();
    // The boxes into [TEMPRESPOND] of the program's INI file.
    void SaveToProgramIni();

    TempRespondRecord m_TempRespond;
    CRecordData m_RecordData;

private:
    void ShowRecord();
    void TakeBoxes();
    // Shows the refusal and returns true when a box holds a value the
    // instrument cannot take.
    bool RefuseUnfitBox() const;
    // The texts of the boxes, as the failed-read guard compares them.
    std::vector<std::string> BoxTexts() const;
    FailedReadGuard m_failedRead;
};
