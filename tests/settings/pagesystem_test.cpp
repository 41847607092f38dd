// The Setup sheet's system page against the simulated instrument: what it
// offers by model and standby support, "PC-->OTDR" and "OTDR-->PC", the
// brightness steps, and what leaving the page stores in [SYSTEM] and hands
// to the trace window.
#include <QDate>
#include <QLocale>

#include "settings/setupfixture.h"

using namespace setup;
using S = Cpagesystem;

namespace {

class SystemPageTest : public SetupTest {
protected:
    // Runs Setup with the system tab shown; fn acts on the page.
    void OnSystemPage(const std::function<void(CPropertySheet&, S&)>& fn,
                      int endWith = platform::IDCANCEL) {
        RunSetup([&](CPropertySheet& sheet) { fn(sheet, SystemPage(sheet)); }, endWith);
    }
    // The system write's payload (after its keyword) of each 0240 sent.
    Texts SystemWrites() const {
        Texts out;
        for (const std::string& r : Sent())
            if (r.rfind(kSystemWrite, 0) == 0) out.push_back(r.substr(kSystemWrite.size()));
        return out;
    }
    // The next 0230 is answered with payload.
    void ScriptSystemRead(const std::string& payload) { Script("0230", kSystemReadEcho + payload); }
};

TEST_F(SystemPageTest, WriteSendsTheSettingsOfEachModel) {
    struct Case {
        const char* model;
        std::string packSum;
        std::string payload;
    };
    const Case cases[] = {
        {"RM6100", "04", "0008:09:102024-03-051e0110"},
        {"RM6100", "01", "0008:09:102024-03-051e010"},  // no standby character
        {"RM5400", "04", "0008:09:102024-03-051e0100"},
        {"SK7710", "04", "0008:09:102024-03-051e0100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.packSum);
        ConnectAs(c.model);
        if (std::string(c.model) != "RM6100") {
            // The SK7710 family's page shows these groups: a stored choice.
            SetIni("SYSTEM", "INTERFACESTYLE", "Outdoor");
            SetIni("SYSTEM", "DATEFORMAT", "YYMMDD");
        }
        SetPackSum(c.packSum, 2);
        sim.ClearRequests();
        messages.Clear();
        OnSystemPage([&](CPropertySheet&, S& page) {
            SetClock(page);
            sim.ClearRequests();
            messages.Clear();
            page.Click(S::IDC_WRITE);
            EXPECT_EQ(SystemWrites(), Texts{c.payload});
            EXPECT_EQ(Codes(), Texts{"0240"});  // no handshake, no exit
            EXPECT_EQ(messages.Texts(), Texts{"OK!"});
        });
        sim.ClearFaults();
    }
}

TEST_F(SystemPageTest, OpeningFollowsModelAndStandbySupport) {
    SetPackSum("01", 2);
    OnSystemPage([&](CPropertySheet&, S& page) {
        EXPECT_FALSE(page.IsItemVisible(S::IDC_STANDBY_GROUP));
        EXPECT_FALSE(page.IsItemVisible(S::IDC_STANDBY_OPEN));
        EXPECT_TRUE(page.IsItemVisible(S::IDC_CONTRAST));
        EXPECT_FALSE(page.IsItemVisible(S::IDC_STYLE_GROUP));
        EXPECT_FALSE(page.IsItemVisible(S::IDC_CHINESE));
        EXPECT_TRUE(Checked(page, S::IDC_ENGLISH));
        EXPECT_EQ(page.ItemText(S::IDC_CONTRAST), "30%");
    });
    // Leaving the page keeps the hidden standby as stored.
    EXPECT_EQ(Ini("SYSTEM", "STANDBY"), "Open");

    // A failed query offers standby, after the connection message.
    Spoil(kProbe, true, 1);  // the test page's query passes
    messages.Clear();
    OnSystemPage([&](CPropertySheet&, S& page) {
        EXPECT_TRUE(page.IsItemVisible(S::IDC_STANDBY_GROUP));
        EXPECT_TRUE(Checked(page, S::IDC_STANDBY_OPEN));
    });
    EXPECT_EQ(messages.Texts(), Texts{"Failed to connect to the device"});

    // Nothing stored checks none of the groups the page shows.
    ConnectAs("RM5400");
    OnSystemPage([&](CPropertySheet&, S& page) {
        EXPECT_EQ(page.GetCheckedRadioButton(S::IDC_STYLE_OUTDOOR, S::IDC_STYLE_INDOOR3), 0);
        EXPECT_EQ(page.GetCheckedRadioButton(S::IDC_DATE_YMD, S::IDC_DATE_DMY), 0);
        EXPECT_FALSE(page.IsItemVisible(S::IDC_CONTRAST));
        EXPECT_FALSE(page.IsItemVisible(S::IDC_CONTRAST_SPIN));
        EXPECT_TRUE(page.IsItemVisible(S::IDC_STYLE_INDOOR3));
    });

    ConnectAs("SK7710");
    SetIni("SYSTEM", "INTERFACESTYLE", "Indoor2");
    OnSystemPage([&](CPropertySheet&, S& page) {
        EXPECT_EQ(page.GetCheckedRadioButton(S::IDC_STYLE_OUTDOOR, S::IDC_STYLE_INDOOR3), 0);
        EXPECT_FALSE(page.IsItemVisible(S::IDC_STYLE_INDOOR2));
    });
}

// Leaving the page stores what the user changed; the hidden Chinese radio
// holds a stored Chinese, and the groups this model's page hides keep what
// is stored.
TEST_F(SystemPageTest, LeavingThePageStoresSystemSettings) {
    SetIni("SYSTEM", "LANGUAGE", "CHINESE");
    SetIni("SYSTEM", "AUTOOFF", "5M");
    OnSystemPage([&](CPropertySheet& sheet, S& page) {
        EXPECT_TRUE(Checked(page, S::IDC_CHINESE));
        EXPECT_FALSE(Checked(page, S::IDC_ENGLISH));
        EXPECT_TRUE(Checked(page, 1012));
        page.Click(1009);
        sheet.ClickTab(0);
    });
    EXPECT_EQ(Ini("SYSTEM", "LANGUAGE"), "CHINESE");
    EXPECT_EQ(Ini("SYSTEM", "AUTOOFF"), "30S");
    EXPECT_EQ(Ini("SYSTEM", "INTERFACESTYLE"), "<none>");  // still missing
    EXPECT_EQ(Ini("SYSTEM", "DATEFORMAT"), "<none>");
    EXPECT_EQ(Ini("SYSTEM", "CONTRAST"), "30%");
    EXPECT_EQ(Ini("SYSTEM", "TIME"), "");  // the clock is never stored
}

TEST_F(SystemPageTest, KfeetReachesTheTraceWindowAndStaysAfterCancel) {
    ASSERT_EQ(view->m_nDistanceUnit, 0);
    OnSystemPage([&](CPropertySheet& sheet, S& page) {
        page.Click(S::IDC_UNIT_KFEET);
        sheet.ClickTab(0);
        EXPECT_EQ(view->m_nDistanceUnit, 1);
        EXPECT_EQ(view->m_nPrevDistanceUnit, 0);
    });
    EXPECT_EQ(view->m_nDistanceUnit, 1);
    EXPECT_EQ(Ini("SYSTEM", "UNIT"), "Kfeet");
    EXPECT_EQ(Codes(), (Texts{"3030", "3030"}));  // Cancel sent nothing
}

TEST_F(SystemPageTest, BrightnessStepsByTenWithinItsRange) {
    OnSystemPage([&](CPropertySheet&, S& page) {
        page.PressSpinArrow(S::IDC_CONTRAST_SPIN, true);
        EXPECT_EQ(page.ItemText(S::IDC_CONTRAST), "40%");
        page.SetItemText(S::IDC_CONTRAST, "100%");
        page.PressSpinArrow(S::IDC_CONTRAST_SPIN, true);
        EXPECT_EQ(page.ItemText(S::IDC_CONTRAST), "100%");
        page.SetItemText(S::IDC_CONTRAST, "0%");
        page.PressSpinArrow(S::IDC_CONTRAST_SPIN, false);
        EXPECT_EQ(page.ItemText(S::IDC_CONTRAST), "0%");
    });
}

TEST_F(SystemPageTest, ReadSetsTheControlsFromTheInstrument) {
    struct Case {
        std::string payload;
        std::function<void(S&)> check;
        const char* message = "OK!";
    };
    const Case cases[] = {
        {"1112:34:562024-03-051e2111",
         [](S& p) {
             EXPECT_TRUE(Checked(p, S::IDC_CHINESE));
             EXPECT_FALSE(p.IsItemVisible(S::IDC_CHINESE));
             EXPECT_TRUE(Checked(p, S::IDC_UNIT_KFEET));
             EXPECT_TRUE(Checked(p, 1010));
             EXPECT_TRUE(Checked(p, S::IDC_STANDBY_OPEN));
             EXPECT_TRUE(Checked(p, S::IDC_STYLE_INDOOR1));
             EXPECT_TRUE(Checked(p, S::IDC_DATE_MDY));
             EXPECT_EQ(p.ItemText(S::IDC_CONTRAST), "30%");
             EXPECT_EQ(p.ItemText(S::IDC_TIME), "12:34:56");
             EXPECT_EQ(p.ItemText(S::IDC_DATE), "03-05-2024");
         }},
        {"0008:09:102037-12-310a0002",
         [](S& p) {
             EXPECT_EQ(p.ItemText(S::IDC_DATE), "31-12-2037");
             EXPECT_TRUE(Checked(p, S::IDC_DATE_DMY));
             EXPECT_EQ(p.ItemText(S::IDC_CONTRAST), "10%");
         }},
        // A date outside the picker's range, or no date, or no time: a
        // failed read that leaves every control as it was.
        {"0008:09:101750-07-080a0002",
         [](S& p) {
             EXPECT_EQ(p.ItemText(S::IDC_DATE), "03-05-2024");
             EXPECT_EQ(p.ItemText(S::IDC_CONTRAST), "30%");
         },
         "Failed to connect to the device"},
        {"0008:09:101999-06-010a0000",
         [](S& p) { EXPECT_EQ(p.ItemText(S::IDC_DATE), "03-05-2024"); },
         "Failed to connect to the device"},
        {"0008:09:102023-02-300a0000",
         [](S& p) { EXPECT_EQ(p.ItemText(S::IDC_DATE), "03-05-2024"); },
         "Failed to connect to the device"},
        {"0025:61:002023-02-280a0000",
         [](S& p) {
             EXPECT_EQ(p.ItemText(S::IDC_TIME), "08:09:10");
             EXPECT_EQ(p.ItemText(S::IDC_DATE), "03-05-2024");
         },
         "Failed to connect to the device"},
        // A payload short of its fields is a failed read: no control takes
        // a field of the part, none that did not come.
        {"1",
         [](S& p) {
             EXPECT_TRUE(Checked(p, S::IDC_ENGLISH));
             EXPECT_EQ(p.ItemText(S::IDC_CONTRAST), "30%");
             EXPECT_EQ(p.ItemText(S::IDC_TIME), "08:09:10");
             EXPECT_EQ(p.ItemText(S::IDC_DATE), "03-05-2024");
             EXPECT_TRUE(Checked(p, S::IDC_UNIT_KM));
         },
         "Failed to connect to the device"},
        {"1112:34:562024-03-051e211",
         [](S& p) {
             EXPECT_TRUE(Checked(p, S::IDC_ENGLISH));
             EXPECT_EQ(p.ItemText(S::IDC_CONTRAST), "30%");
             EXPECT_EQ(p.ItemText(S::IDC_TIME), "08:09:10");
             EXPECT_TRUE(Checked(p, S::IDC_UNIT_KM));
         },
         "Failed to connect to the device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        messages.Clear();
        OnSystemPage([&](CPropertySheet&, S& page) {
            SetClock(page);
            ScriptSystemRead(c.payload);
            messages.Clear();
            page.Click(S::IDC_READ);
            EXPECT_EQ(messages.Texts(), Texts{c.message});
            c.check(page);
        });
    }
}

// The Chinese radio is hidden: a read's Chinese goes back to the instrument
// as read, and [SYSTEM] keeps its language.
TEST_F(SystemPageTest, ReadChineseIsSentAndTheStoredLanguageKept) {
    OnSystemPage([&](CPropertySheet& sheet, S& page) {
        SetClock(page);
        ScriptSystemRead("1012:00:002026-01-011e0100");
        page.Click(S::IDC_READ);
        sim.ClearRequests();
        page.Click(S::IDC_WRITE);
        ASSERT_EQ(SystemWrites().size(), 1u);
        EXPECT_EQ(SystemWrites()[0].substr(0, 1), "1");
        sheet.ClickTab(0);
    });
    EXPECT_EQ(Ini("SYSTEM", "LANGUAGE"), "ENGLISH");
}

// The SK7710 page offers outdoor and indoor mode 1 only: indoor modes 2 and
// 3 that a read checks go back to the instrument as read (the payload keeps
// its length), and [SYSTEM] keeps the stored style.
TEST_F(SystemPageTest, SK7710SendsIndoorModesTwoAndThreeAsReadAndKeepsTheStoredStyle) {
    ConnectAs("SK7710");
    for (const char* code : {"2", "3"}) {
        SCOPED_TRACE(code);
        SetIni("SYSTEM", "INTERFACESTYLE", "Indoor1");
        OnSystemPage([&](CPropertySheet& sheet, S& page) {
            ScriptSystemRead(std::string("0012:00:002026-01-011e01") + code + "2");
            page.Click(S::IDC_READ);
            EXPECT_TRUE(Checked(page, S::IDC_STYLE_INDOOR2 + (code[0] - '2')));
            sim.ClearRequests();
            page.Click(S::IDC_WRITE);
            EXPECT_EQ(SystemWrites(), Texts{std::string("0012:00:002026-01-011e01") + code + "2"});
            sheet.ClickTab(0);
        });
        EXPECT_EQ(Ini("SYSTEM", "INTERFACESTYLE"), "Indoor1");
    }
}

TEST_F(SystemPageTest, FailedReadChangesNothing) {
    OnSystemPage([&](CPropertySheet&, S& page) {
        SetClock(page);
        Spoil("0230");
        messages.Clear();
        page.Click(S::IDC_READ);
        EXPECT_EQ(messages.Texts(), Texts{"Failed to connect to the device"});
        EXPECT_EQ(page.ItemText(S::IDC_CONTRAST), "30%");
        EXPECT_EQ(page.ItemText(S::IDC_TIME), "08:09:10");
        EXPECT_TRUE(Checked(page, S::IDC_UNIT_KM));
    });
}

TEST_F(SystemPageTest, ReadSuccessTextFollowsTheLanguage) {
    theApp.m_nLanguage = 1;
    OnSystemPage([&](CPropertySheet&, S& page) {
        messages.Clear();
        page.Click(S::IDC_READ);
        EXPECT_EQ(messages.Texts(), Texts{"读系统设置成功"});
    });
}

TEST_F(SystemPageTest, DatePickerFormatByLanguageAndDateFormat) {
    OnSystemPage([&](CPropertySheet&, S& page) {
        SetClock(page);
        EXPECT_EQ(page.ItemText(S::IDC_DATE), "03-05-2024");
        for (const auto& [code, shown] :
             {std::pair{"1", "03-05-2024"}, std::pair{"2", "05-03-2024"},
              std::pair{"0", "2024-03-05"}, std::pair{"7", "2024-03-05"}}) {
            SCOPED_TRACE(code);
            ScriptSystemRead(std::string("0008:09:102024-03-051e010") + code);
            page.Click(S::IDC_READ);
            EXPECT_EQ(page.ItemText(S::IDC_DATE), shown);
        }
    });
}

TEST_F(SystemPageTest, OtherLanguagesShowTheLocalesLongDate) {
    theApp.m_nLanguage = 3;
    OnSystemPage([&](CPropertySheet&, S& page) {
        SetClock(page);
        EXPECT_EQ(page.ItemText(S::IDC_DATE),
                  QLocale().toString(QDate(2024, 3, 5), QLocale::LongFormat).toStdString());
    });
}

TEST_F(SystemPageTest, PressesReportEachOnItsOwn) {
    OnSystemPage([&](CPropertySheet&, S& page) {
        messages.Clear();
        page.Click(S::IDC_WRITE);
        page.Click(S::IDC_WRITE);
        EXPECT_EQ(messages.Texts(), (Texts{"OK!", "OK!"}));
        Spoil("0240");
        page.Click(S::IDC_WRITE);
        EXPECT_EQ(messages.Last(), "Failed to connect to the device");
    });
}

TEST_F(SystemPageTest, BrightnessThatDoesNotFitIsRefusedByName) {
    SetIni("SYSTEM", "CONTRAST", "300%");
    OnSystemPage([&](CPropertySheet&, S& page) {
        messages.Clear();
        sim.ClearRequests();
        page.Click(S::IDC_WRITE);
        EXPECT_EQ(messages.Texts(),
                  Texts{"The value of CONTRAST cannot be sent to the device. Please check it."});
        EXPECT_TRUE(SystemWrites().empty());
    });
}

}  // namespace
