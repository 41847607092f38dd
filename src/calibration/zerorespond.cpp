/*
 * Supplies what is particular to dialog 161: its controls, how they follow a resize, and the check
 * of the connected instrument. The table work itself is done by CZeroTableEditor, which receives
 * the template and the button ids from the constructor and calls the two overrides here.
 */
#include "calibration/zerorespond.h"

#include <iterator>

#include "calibration/editorfamily.h"

using platform::Ctl;
namespace Style = platform::Style;

namespace {

using E = CZeroRespond;

// The 64 radio carries the group style and the 256 radio follows it, so the two exclude each
// other. A control put between them could break that.
const platform::DialogTemplate kZeroRespondDialog{
    E::IDD,
    "零漂频响",
    {457, 382},
    {"Microsoft Sans Serif", 10},
    {
        {E::IDC_LIST, Ctl::ListCtrl, "", {17, 9, 429, 278}, Style::Border},
        {E::IDC_REPORT, Ctl::Edit, "", {17, 290, 431, 21}, Style::Multiline | Style::ReadOnly},
        {E::IDC_COUNT, Ctl::Edit, "", {17, 314, 109, 14}, Style::ReadOnly},
        {E::IDC_COMPARE, Ctl::Button, "比较", {182, 314, 50, 14}},
        {E::IDC_TRAN, Ctl::Button, "传输", {235, 314, 50, 14}},
        {E::IDC_READ, Ctl::Button, "读取", {287, 314, 50, 14}},
        {E::IDC_SAVE, Ctl::Button, "保存", {342, 314, 50, 14}},
        {E::IDC_OPEN, Ctl::Button, "打开", {395, 314, 50, 14}},
        {E::IDC_LIMIT_UP_LABEL, Ctl::Static, "零线上限：", {18, 335, 47, 12}},
        {E::IDC_LIMIT_UP, Ctl::Edit, "", {75, 334, 47, 17}, Style::Number},
        {E::IDC_LIMIT_DOWN_LABEL, Ctl::Static, "零线下限：", {133, 333, 70, 12}},
        {E::IDC_LIMIT_DOWN, Ctl::Edit, "", {213, 332, 47, 17}, Style::Number},
        {E::IDC_SIZE_GROUP, Ctl::GroupBox, "Zero64or256", {283, 331, 111, 22}},
        {E::IDC_RADIO_64, Ctl::Radio, "64", {307, 338, 31, 11}, Style::Group},
        {E::IDC_RADIO_256, Ctl::Radio, "256", {345, 338, 37, 11}},
    }};

// Buttons, labels and limit boxes only move; the list takes up the added space. The report box is
// listed twice because moving down and widening are separate actions.
constexpr int kMove = controls::kLayoutMoveRightDown;
const SLayoutEntry kLayoutTable[] = {
    {1, kMove, 100},
    {2, kMove, 100},
    {E::IDC_LIST, controls::kLayoutWidenHeighten, 100},
    {E::IDC_REPORT, controls::kLayoutMoveDown, 100},
    {E::IDC_REPORT, controls::kLayoutWiden, 100},
    {E::IDC_TRAN, kMove, 100},
    {E::IDC_OPEN, kMove, 100},
    {E::IDC_SAVE, kMove, 100},
    {E::IDC_READ, kMove, 100},
    {E::IDC_COMPARE, kMove, 100},
    {E::IDC_COUNT, kMove, 100},
    {E::IDC_LIMIT_UP_LABEL, kMove, 100},
    {E::IDC_LIMIT_UP, kMove, 100},
    {E::IDC_LIMIT_DOWN_LABEL, kMove, 100},
    {E::IDC_LIMIT_DOWN, kMove, 100},
    {E::IDC_SIZE_GROUP, kMove, 100},
    {E::IDC_RADIO_64, kMove, 100},
    {E::IDC_RADIO_256, kMove, 100},
};

}  // namespace

// The ids are matched by position: compare, transfer, read, save, open. CZeroBMPRespond passes its
// own ids in the same order.
CZeroRespond::CZeroRespond(platform::CWnd* pParent)
    : CZeroTableEditor(kZeroRespondDialog,
                       {{IDC_COMPARE, IDC_TRAN, IDC_READ, IDC_SAVE, IDC_OPEN}, true}, pParent) {}

CZeroRespond::~CZeroRespond() = default;

void CZeroRespond::SetUpLayout() {
    SetLayoutTable(kLayoutTable, static_cast<int>(std::size(kLayoutTable)));
}

// The answer is negative: true means that the instrument is refused.
bool CZeroRespond::RefusesConnectedInstrument() {
    return RefuseOtherInstrument(EditorFamily::ZeroDrift);
}
