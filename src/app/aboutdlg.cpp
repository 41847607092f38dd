/*
 * Describes the About box as a constant template, in which the version and notice lines have
 * control ids of their own, and hands that template to the dialog base class on construction.
 */
#include "app/aboutdlg.h"

namespace {

using platform::Ctl;
namespace Style = platform::Style;

const platform::DialogTemplate kAboutDialog{
    CAboutDlg::IDD,
    "About Quorlix1.4",
    {235, 55},
    {"Microsoft Sans Serif", 8},
    {
        {platform::IDC_STATIC, Ctl::Icon, "", {11, 17, 20, 20}},
        {CAboutDlg::IDC_VERSION, Ctl::Static, "Quorlix 版本 1.4", {40, 10, 119, 8}},
        {CAboutDlg::IDC_NOTICE, Ctl::Static, "OTDR 曲线分析软件", {40, 25, 119, 8}},
        {platform::IDOK, Ctl::Button, "确定", {178, 6, 50, 16}, Style::Group | Style::Default},
    }};

}  // namespace

CAboutDlg::CAboutDlg() : platform::CDialog(kAboutDialog) {}
