#pragma once
// CBatchPrint: the batch printing dialog (163). The user imports SOR files
// into an import list, chooses some or all of them into a print list and
// prints that list through the trace view with one, two or four traces per
// page. The folder of the last import is remembered in [BATCHPRINT] PATH.
// Closing with Exit, the close box or Enter makes the trace that was current
// when the dialog opened current again; Escape only cancels.
#include <string>
#include <vector>

#include "core/recorddata.h"
#include "platform/window/dialog.h"
#include "platform/window/viewinput.h"

class CBatchPrint : public platform::CDialog {
public:
    enum : int {
        IDD = 163,
        IDC_GROUP = 1150,
        IDC_PATH_LABEL = 1151,
        IDC_PATH = 1113,
        IDC_IMPORT_LABEL = 1152,
        IDC_IMPORT_LIST = 1110,
        IDC_MOVE_RIGHT = 1107,
        IDC_MOVE_LEFT = 1080,
        IDC_MOVE_ALL_RIGHT = 1109,
        IDC_MOVE_ALL_LEFT = 1108,
        IDC_PRINT_LABEL = 1153,
        IDC_PRINT_LIST = 1106,
        IDC_IMPORT_FILE = 1111,
        IDC_CLEAR = 2002,
        IDC_ADD_FILE = 1112,
        IDC_DELETE_FILE = 1114,
        IDC_PRINT_ONE = 1117,
        IDC_PRINT_TWO = 1119,
        IDC_PRINT_FOUR = 1120,
        IDC_EXIT = 1118,
    };
    // The characters the file chooser's name buffer holds.
    static constexpr int kNameBuffer = 6000;

    explicit CBatchPrint(platform::CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnSysClose() override;
    // Enter presses a focused push button, else it is the dialog's OK.
    void PressEnter() override;
    // Ctrl+A anywhere selects the whole import list (true: swallowed).
    bool PreTranslateMessage(unsigned msg, unsigned code);

    void OnImportFile();
    void OnClear();
    void OnAddFile();
    void OnMoveRight();
    void OnDeleteFile();
    void OnMoveLeft();
    void OnMoveAllRight();
    void OnMoveAllLeft();
    void OnPrintOnePerPage();
    void OnPrintTwoPerPage();
    void OnPrintFourPerPage();
    void OnExit();

    CRecordData m_RecordData;
    uint8_t m_byStartSlot = 0;

private:
    static const platform::DialogTemplate& Template();
    std::vector<std::string> Entries(int id) const;
    bool Holds(int id, const std::string& path) const;
    void RemoveFromPrintList(const std::vector<int>& indexes);
    // The print list in order, or an empty list after the message when it
    // holds fewer than nMin entries.
    std::vector<std::string> PrintListOf(int nMin);
    platform::InputHook m_keyHook;
};
