#include "app/appresources.h"

#include <mutex>

#include "platform/msgbox.h"
#include "platform/resstrings.h"

using platform::Ctl;
namespace Style = platform::Style;

const platform::MenuTemplate kMenu128{
    IDR_MAINFRAME,
    {
        {"文件(&F)",
         {{ID_OPEN_SOR, "打开SOR文件(&C)...\tCtrl+C"},
          {ID_FILE_PRINT, "打印(&P)...\tCtrl+P"},
          {57609, "打印预览(&v)"},
          {ID_FILE_PRINT_SETUP, "打印设置(&r)..."},
          {32818, "批量打印(&L)...\tCtrl+L"},
          {},
          {57665, "退出(&x)"}}},
        {"工具",
         {{ID_LINK, "连接(&L)..."},
          {32840, "保存迹线(&X)..."},
          {32861, "保存迹线SOR(&O)..."},
          {32844, "事件门限设置(&E)..."},
          {32774, "屏幕截屏(&S)..."},
          {32869, "波形信息(&I)..."}}},
        {"查看(&V)", {{59392, "工具栏(&T)"}}},
        {"帮助(&H)", {{ID_APP_ABOUT, "关于(&A) OTDR Quorlix ..."}}},
        {"OTDR",
         {{32814, "频响(&R)..."},
          {32853, "频响_新采样率..."},
          {32816, "零频响(&R)..."},
          {32827, "测距误差校准(&C)..."},
          {32829, "颜色选择..."},
          {32855, "温漂频响..."},
          {32825, "终端(&Z)..."},
          {32851, "USB 下载..."},
          {32874, "拼接..."},
          {32876, "零飘..."},
          {32878, "保存文件txt(&T)..."},
          {32857, "文件上传(&F)..."},
          {32872, "自动修正(&A)..."},
          {ID_REMOTE, "远程测量(&H)..."}}},
    }};

const platform::ToolBarTemplate kToolBar128{
    IDR_MAINFRAME,
    {16, 16},
    {ID_OPEN_SOR, 0, ID_FILE_PRINT, ID_APP_ABOUT, 0, ID_LINK},
    ":/toolbar128.png"};

// The menu texts "Ctrl+C" and "Ctrl+L" are hints only: no key sends them.
const platform::AcceleratorTable kAccel128{IDR_MAINFRAME,
                                           {
                                               {"Ctrl+N", ID_FILE_NEW},
                                               {"Ctrl+O", 57601},
                                               {"Ctrl+S", 57603},
                                               {"Ctrl+P", ID_FILE_PRINT},
                                               {"Ctrl+Z", 57643},
                                               {"Alt+Backspace", 57643},
                                               {"Ctrl+X", 57635},
                                               {"Shift+Del", 57635},
                                               {"Ctrl+C", 57634},
                                               {"Ctrl+Ins", 57634},
                                               {"Ctrl+V", 57637},
                                               {"Shift+Ins", 57637},
                                               {"F6", 57680},
                                               {"Shift+F6", 57681},
                                           }};

const platform::DialogTemplate kAboutDialog{
    IDD_ABOUTBOX,
    "About Quorlix1.4",
    {235, 55},
    {"Microsoft Sans Serif", 8},
    {
        {platform::IDC_STATIC, Ctl::Icon, "", {11, 17, 20, 20}},
        {1148, Ctl::Static, "Quorlix 版本 1.4", {40, 10, 119, 8}},
        {1149, Ctl::Static, "OTDR 曲线分析软件", {40, 25, 119, 8}},
        {platform::IDOK, Ctl::Button, "确定", {178, 6, 50, 16}, Style::Group | Style::Default},
    }};

const char* const kWaveDocStrings = "\n波形\n波形\n\n\nWave.Document\nWave.Document";
const char* const kEventDocStrings = "\n事件\n事件\n\n\nEvent.Document\nEvent.Document";

void RegisterAppStrings() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct Entry {
            int id;
            const char* text;
        };
        static const Entry kStrings[] = {
            // The program's own prompts (status bar, then tooltip).
            {ID_OPEN_SOR, "Open SOR File\nOpen"},
            {ID_REMOTE, "远程测量\nRemote"},
            {32814, "频响"},
            {32816, "零频响"},
            {ID_LINK, "Link\nLink"},
            {32827, "测距误差校准"},
            {32829, "颜色选择"},
            {32853, "频响_新采样率"},
            {IDR_MAINFRAME, "Verdanex"},
            {IDS_APP_TITLE, "OTDR Quorlix"},
            {IDR_WAVETYPE, kWaveDocStrings},
            {IDR_EVENTTYPE, kEventDocStrings},
            // Prompts of the standard commands.
            {ID_FILE_NEW, "Create a new window\nNew"},
            {ID_FILE_PRINT, "Print the current trace\nPrint"},
            {57609, "Show the printed page\nPrint Preview"},
            {ID_FILE_PRINT_SETUP, "Choose the printer and its options\nPrint Setup"},
            {57665, "Close the program\nExit"},
            {59392, "Show or hide the toolbar\nToolbar"},
            {ID_APP_ABOUT, "Show the program's version\nAbout"},
            {57345, "Ready"},
            {ID_INDICATOR_CAPS, "CAP"},
            {ID_INDICATOR_NUM, "NUM"},
            {ID_INDICATOR_SCRL, "SCRL"},
        };
        for (const Entry& e : kStrings) platform::SetResourceString(e.id, e.text);
    });
}
