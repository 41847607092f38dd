/*
 * Defines the menu, toolbar and accelerator table as constant templates under one shared id, and
 * fills the string table when RegisterAppStrings is first called. The parts are tied together by
 * command ids: a menu item, a button, a key and a prompt belong together because they carry the
 * same id, not because of their position. The header must stay included here, since its extern
 * declarations give these constants linkage outside this file.
 */
#include "app/appresources.h"

#include <mutex>

#include "platform/core/resstrings.h"
#include "platform/window/msgbox.h"

// The text after a tab is only displayed; a working key needs its own row in kAccel128, as Ctrl+P
// has with ID_FILE_PRINT. UsageText describes the OTDR popup and names Remote (ID_SHEET) as its
// last item, so reordering that popup means changing the usage text too.
const platform::MenuTemplate kMenu128{
    IDR_MAINFRAME,
    {
        {"文件(&F)",
         {{ID_OPEN_SOR, "打开SOR文件(&C)...\tCtrl+C"},
          {ID_FILE_PRINT, "打印(&P)...\tCtrl+P"},
          {ID_FILE_PRINT_PREVIEW, "打印预览(&v)"},
          {ID_FILE_PRINT_SETUP, "打印设置(&r)..."},
          {ID_BATCH_PRINT, "批量打印(&L)...\tCtrl+L"},
          {},
          {ID_APP_EXIT, "退出(&x)"}}},
        {"工具",
         {{ID_LINK, "连接(&L)..."},
          {ID_SAVE_PICTURE, "保存迹线(&X)..."},
          {ID_SAVE_SOR, "保存迹线SOR(&O)..."},
          {ID_EVENT_LIMIT, "事件门限设置(&E)..."},
          {ID_SCREEN_PRINTING, "屏幕截屏(&S)..."},
          {ID_WAVE_INFORMATION, "波形信息(&I)..."}}},
        {"查看(&V)", {{ID_VIEW_TOOLBAR, "工具栏(&T)"}}},
        {"帮助(&H)", {{ID_APP_ABOUT, "关于(&A) OTDR Quorlix ..."}}},
        {"OTDR",
         {{ID_RESPOND, "频响(&R)..."},
          {ID_RESPOND_NEW, "频响_新采样率..."},
          {ID_ZERO_RESPOND, "零频响(&R)..."},
          {ID_DISTANCE, "测距误差校准(&C)..."},
          {ID_COLOR, "颜色选择..."},
          {ID_TEMP_RESPOND, "温漂频响..."},
          {ID_TERMINAL, "终端(&Z)..."},
          {ID_USB_DOWNLOAD, "USB 下载..."},
          {ID_JUNCTURE, "拼接..."},
          {ID_ZERO_BMP_RESPOND, "零飘..."},
          {ID_SAVE_TXT, "保存文件txt(&T)..."},
          {ID_READ_OTDR_FILE, "文件上传(&F)..."},
          {ID_AUTO_AMEND, "自动修正(&A)..."},
          {ID_SHEET, "远程测量(&H)..."}}},
    }};

// The zeros are not commands: they split the four buttons into open, then print and about, then
// link. CMainFrame::ToolTipFor has a row for each of these four ids; a button added here without a
// row there gets an empty tip.
const platform::ToolBarTemplate kToolBar128{
    IDR_MAINFRAME,
    {16, 16},
    {ID_OPEN_SOR, 0, ID_FILE_PRINT, ID_APP_ABOUT, 0, ID_LINK},
    ":/toolbar128.png"};

// The menu texts "Ctrl+C" and "Ctrl+L" are hints only: no key sends them.
const platform::AcceleratorTable kAccel128{IDR_MAINFRAME,
                                           {
                                               {"Ctrl+N", ID_FILE_NEW},
                                               {"Ctrl+O", ID_FILE_OPEN},
                                               {"Ctrl+S", ID_FILE_SAVE},
                                               {"Ctrl+P", ID_FILE_PRINT},
                                               {"Ctrl+Z", ID_EDIT_UNDO},
                                               {"Alt+Backspace", ID_EDIT_UNDO},
                                               {"Ctrl+X", ID_EDIT_CUT},
                                               {"Shift+Del", ID_EDIT_CUT},
                                               {"Ctrl+C", ID_EDIT_COPY},
                                               {"Ctrl+Ins", ID_EDIT_COPY},
                                               {"Ctrl+V", ID_EDIT_PASTE},
                                               {"Shift+Ins", ID_EDIT_PASTE},
                                               {"F6", ID_NEXT_PANE},
                                               {"Shift+F6", ID_PREV_PANE},
                                           }};

// Seven fields separated by newlines, of which the first, fourth and fifth are empty. The fields
// are told apart by position, so an empty one must keep its newline or those after it move up.
const char* const kWaveDocStrings = "\n波形\n波形\n\n\nWave.Document\nWave.Document";
const char* const kEventDocStrings = "\n事件\n事件\n\n\nEvent.Document\nEvent.Document";

void RegisterAppStrings() {
    // The flag makes repeated calls harmless: later callers return at once, and one that arrives
    // during the first call waits until the table is filled.
    static std::once_flag once;
    std::call_once(once, [] {
        struct Entry {
            int id;
            const char* text;
        };
        // A newline splits a prompt into its two parts; entries without one, such as the indicator
        // texts, have a single part. The document strings are whole records and use their newlines
        // differently.
        static const Entry kStrings[] = {
            // The program's own prompts (status bar, then tooltip).
            {ID_OPEN_SOR, "Open SOR File\nOpen"},
            {ID_SHEET, "远程测量\nRemote"},
            {ID_RESPOND, "频响"},
            {ID_ZERO_RESPOND, "零频响"},
            {ID_LINK, "Link\nLink"},
            {ID_DISTANCE, "测距误差校准"},
            {ID_COLOR, "颜色选择"},
            {ID_RESPOND_NEW, "频响_新采样率"},
            {IDR_MAINFRAME, "Verdanex"},
            {IDS_APP_TITLE, "OTDR Quorlix"},
            {IDR_WAVETYPE, kWaveDocStrings},
            {IDR_EVENTTYPE, kEventDocStrings},
            // Prompts of the standard commands.
            {ID_FILE_NEW, "Create a new window\nNew"},
            {ID_FILE_PRINT, "Print the current trace\nPrint"},
            {ID_FILE_PRINT_PREVIEW, "Show the printed page\nPrint Preview"},
            {ID_FILE_PRINT_SETUP, "Choose the printer and its options\nPrint Setup"},
            {ID_APP_EXIT, "Close the program\nExit"},
            {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToolbar"},
            {ID_APP_ABOUT, "Show the program's version\nAbout"},
            {57345, "Ready"},
            {ID_INDICATOR_CAPS, "CAP"},
            {ID_INDICATOR_NUM, "NUM"},
            {ID_INDICATOR_SCRL, "SCRL"},
        };
        for (const Entry& e : kStrings) platform::SetResourceString(e.id, e.text);
    });
}
