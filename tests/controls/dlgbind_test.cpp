// A dialog driven by a binding table: a record shown in its controls and
// taken back from them after the user's changes, numbers the settings store
// refuses included.
#include "controls/dlgbind.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/window/dialog.h"
#include "support/guiscript.h"

using platform::Ctl;
namespace Style = platform::Style;

namespace {

// The three radio ids must stay consecutive and in this order: the Radio row names just the first
// and the last, and the record holds the offset from the first, so mode 1 is IDC_MODE_B and mode 2
// is IDC_MODE_C.
enum : int {
    IDD_SAMPLE = 900,
    IDC_NAME = 901,
    IDC_ON = 902,
    IDC_MODE_A = 903,
    IDC_MODE_B = 904,
    IDC_MODE_C = 905,
    IDC_UNIT = 906,
    IDC_COUNT = 907,
    IDC_LEVEL = 908,
    IDC_SHORT = 909,
};

struct Sample {
    std::string name;
    int on = 0;
    int mode = 0;
    std::string unit;
    int count = 0;
    double level = 0.0;
    int16_t small = 0;
};

// Stored codes, matched by position with the entries OnInitDialog adds to the combo box: "mi" at
// index 2 goes with "miles". Reordering one list without the other would store the wrong unit.
const char* const kUnits[] = {"m", "km", "mi"};

// One table serves both showing and taking, so the two directions cannot disagree on which control
// belongs to which member. The 1 in the Combo row is the index of the fallback code, "km".
const dlgbind::Table<Sample>& Bindings() {
    static const dlgbind::Table<Sample> kRows{
        dlgbind::Text(IDC_NAME, &Sample::name),
        dlgbind::Check(IDC_ON, &Sample::on),
        dlgbind::Radio(IDC_MODE_A, IDC_MODE_C, &Sample::mode),
        dlgbind::Combo(IDC_UNIT, &Sample::unit, kUnits, 1),
        dlgbind::Number(IDC_COUNT, &Sample::count, "%d"),
        dlgbind::Number(IDC_LEVEL, &Sample::level, "%.2f"),
        dlgbind::Number(IDC_SHORT, &Sample::small, "%d"),
    };
    return kRows;
}

const platform::DialogTemplate& SampleTemplate() {
    static const platform::DialogTemplate kTemplate{
        IDD_SAMPLE,
        "Sample",
        {200, 150},
        {"MS Shell Dlg", 8},
        {
            {IDC_NAME, Ctl::Edit, "", {10, 10, 100, 12}},
            {IDC_ON, Ctl::CheckBox, "On", {10, 25, 100, 12}},
            {IDC_MODE_A, Ctl::Radio, "A", {10, 40, 30, 12}, Style::Group},
            {IDC_MODE_B, Ctl::Radio, "B", {45, 40, 30, 12}},
            {IDC_MODE_C, Ctl::Radio, "C", {80, 40, 30, 12}},
            {IDC_UNIT, Ctl::ComboBox, "", {10, 55, 100, 60}, Style::Group},
            {IDC_COUNT, Ctl::Edit, "", {10, 70, 100, 12}},
            {IDC_LEVEL, Ctl::Edit, "", {10, 85, 100, 12}},
            {IDC_SHORT, Ctl::Edit, "", {10, 100, 100, 12}},
            {platform::IDOK, Ctl::Button, "OK", {10, 120, 50, 14}, Style::Default},
            {platform::IDCANCEL, Ctl::Button, "Cancel", {70, 120, 50, 14}},
        }};
    return kTemplate;
}

// Shows rec on opening; OK takes the controls back into it and closes only
// when the table took them.
class SampleDialog : public platform::CDialog {
public:
    explicit SampleDialog(Sample& rec) : CDialog(SampleTemplate()), rec_(rec) {}

    // The combo box gets its entries before ShowRecord runs, because showing the unit selects an
    // entry by index and an empty list has none to select.
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        for (const char* unit : {"metres", "kilometres", "miles"}) AddString(IDC_UNIT, unit);
        dlgbind::ShowRecord(*this, rec_, Bindings());
        return true;
    }
    // When a number is refused the base OnOK is not called, so this press does not end the dialog
    // with IDOK; the tests then expect IDCANCEL from DoModal.
    void OnOK() override {
        if (dlgbind::TakeRecord(*this, rec_, Bindings())) CDialog::OnOK();
    }

private:
    // The caller's own record, which must outlive the dialog; what OK takes is written straight
    // into it.
    Sample& rec_;
};

// Every member differs from its default in Sample, so a value that was never carried over cannot
// pass for a right one. The unit also differs from the fallback code.
Sample Stored() {
    Sample s;
    s.name = "west span";
    s.on = 1;
    s.mode = 1;
    s.unit = "mi";
    s.count = 42;
    s.level = -3.5;
    s.small = -7;
    return s;
}

}  // namespace

TEST(BindingTable, ShowsARecordAndTakesTheUsersChangesBack) {
    Sample rec = Stored();
    ModalDriver driver;
    driver.Then([](platform::CDialog& d) {
        EXPECT_EQ(d.ItemText(IDC_NAME), "west span");
        EXPECT_EQ(d.GetCheck(IDC_ON), platform::BST_CHECKED);
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_C), IDC_MODE_B);
        EXPECT_EQ(d.GetCurSel(IDC_UNIT), 2);
        EXPECT_EQ(d.ItemText(IDC_COUNT), "42");
        EXPECT_EQ(d.ItemText(IDC_LEVEL), "-3.50");
        EXPECT_EQ(d.ItemText(IDC_SHORT), "-7");

        d.SetItemText(IDC_NAME, "east span");
        d.Click(IDC_ON);
        d.Click(IDC_MODE_C);
        d.ChooseItem(IDC_UNIT, 0);
        d.SetItemText(IDC_COUNT, "-17.9");
        d.SetItemText(IDC_LEVEL, "0.125");
        d.SetItemText(IDC_SHORT, "70000");
        d.Click(platform::IDOK);
    });
    SampleDialog dlg(rec);
    EXPECT_EQ(dlg.DoModal(), platform::IDOK);
    EXPECT_EQ(rec.name, "east span");
    EXPECT_EQ(rec.on, 0);
    EXPECT_EQ(rec.mode, 2);
    EXPECT_EQ(rec.unit, "m");
    EXPECT_EQ(rec.count, -17);  // cut toward zero
    EXPECT_DOUBLE_EQ(rec.level, 0.125);
    EXPECT_EQ(rec.small, INT16_MAX);  // beyond the member's type: saturated
}

TEST(BindingTable, ValuesWithoutAControlStateShowNothingAndKeepOrFallBack) {
    // A code not in the table selects the fallback entry; a radio value
    // outside the group checks none, and with none checked it is kept.
    Sample rec = Stored();
    // Neither value has a matching control state. On OK the unit becomes the fallback "km"
    // although the user changed nothing, while mode stays 7.
    rec.unit = "ft";
    rec.mode = 7;
    ModalDriver driver;
    driver.Then([](platform::CDialog& d) {
        EXPECT_EQ(d.GetCurSel(IDC_UNIT), 1);
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_C), 0);
        d.Click(platform::IDOK);
    });
    SampleDialog dlg(rec);
    EXPECT_EQ(dlg.DoModal(), platform::IDOK);
    EXPECT_EQ(rec.unit, "km");
    EXPECT_EQ(rec.mode, 7);
}

// Values too large for an int saturate and empty text counts as zero, but forms strtod would
// accept, such as "nan", "1e2", "0x10" or a leading space, are refused. The value given for a
// refused case is not compared.
TEST(BindingTable, NumbersAsTheSettingsStoreTakesThem) {
    struct Case {
        const char* count;
        bool taken;
        int value;
    } cases[] = {
        {"12", true, 12},
        {"+5", true, 5},
        {"99999999999", true, INT_MAX},
        {"-99999999999", true, INT_MIN},
        {"", true, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"1e2", false, 0},
        {"0x10", false, 0},
        {" 5", false, 0},
        {"12 km", false, 0},
    };
    for (const auto& c : cases) {
        Sample rec = Stored();
        ModalDriver driver;
        driver.Then([&](platform::CDialog& d) {
            // The name's row stands before the count's in the table, so this change shows whether
            // a refusal further down also keeps earlier members from being written.
            d.SetItemText(IDC_NAME, "changed");
            d.SetItemText(IDC_COUNT, c.count);
            d.Click(platform::IDOK);
        });
        SampleDialog dlg(rec);
        EXPECT_EQ(dlg.DoModal(), c.taken ? platform::IDOK : platform::IDCANCEL) << c.count;
        // A refused number leaves the whole record as it was.
        EXPECT_EQ(rec.count, c.taken ? c.value : 42) << c.count;
        EXPECT_EQ(rec.name, c.taken ? "changed" : "west span") << c.count;
    }
}

TEST(BindingTable, RefusedDecimalsAndSaturatedOnes) {
    // Kept in a named string because the cases hold just its c_str() pointer. 400 nines exceed the
    // range of a double and end as the largest finite one; "1e400" is refused instead, and "1.2.3"
    // is read up to the second dot.
    const std::string huge(400, '9');
    struct Case {
        const char* level;
        bool taken;
        double value;
    } cases[] = {
        {"1.2.3", true, 1.2}, {"-0.5", true, -0.5}, {huge.c_str(), true, 1.7976931348623157e308},
        {"1e400", false, 0},  {"nan", false, 0},
    };
    for (const auto& c : cases) {
        Sample rec = Stored();
        ModalDriver driver;
        driver.Then([&](platform::CDialog& d) {
            d.SetItemText(IDC_LEVEL, c.level);
            d.Click(platform::IDOK);
        });
        SampleDialog dlg(rec);
        EXPECT_EQ(dlg.DoModal(), c.taken ? platform::IDOK : platform::IDCANCEL) << c.level;
        EXPECT_DOUBLE_EQ(rec.level, c.taken ? c.value : -3.5) << c.level;
    }
}
