// The connection-problem question and its advice box, answered with real
// clicks and keys, with their texts from the built-in language files.
#include "controls/oneattention.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "appstate/verdanex.h"
#include "controls/attention.h"
#include "controlstest.h"
#include "support/guiscript.h"
#include "support/languagefolder.h"

using namespace platform;

namespace {

class AttentionTest : public ::testing::Test {
protected:
    // Clicks the real button, so the dialog's own command handling runs. The ASSERT leaves only
    // this function, not the calling test.
    static void Press(CDialog& dlg, int id) {
        auto* button = qobject_cast<QPushButton*>(Item(dlg, id));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The window title comes first, then the items in the order of ids, so expected lists must
    // start with the title.
    static std::vector<std::string> Texts(CDialog& dlg, std::initializer_list<int> ids) {
        std::vector<std::string> texts{dlg.GetWindowText()};
        for (int id : ids) texts.push_back(dlg.ItemText(id));
        return texts;
    }
    // Gives seven texts: the title, the five lines and the OK button.
    static std::vector<std::string> AdviceTexts(CDialog& dlg) {
        return Texts(dlg,
                     {CAttention::IDC_LINE1, CAttention::IDC_LINE2, CAttention::IDC_LINE3,
                      CAttention::IDC_LINE4, CAttention::IDC_LINE5, CAttention::IDC_ADVICE_OK});
    }

    // A fixture member, so the language files are in place before a test builds its first dialog
    // and stay until its last one has closed.
    LanguageFolder folder{"English"};
};

}  // namespace

TEST_F(AttentionTest, ContinueStopAndEscape) {
    ModalDriver modal;
    // DoModal does not return until its box is answered, so the answers are queued beforehand.
    // Each box shown takes the next step in the queue: Continue, Stop, then Escape, which ends the
    // box like Stop with IDCANCEL.
    modal.Then([](CDialog& d) { Press(d, COneAttention::IDC_CONTINUE); })
        .Then([](CDialog& d) { Press(d, COneAttention::IDC_STOP); })
        .Then([](CDialog& d) { QTest::keyClick(WidgetOf(d), Qt::Key_Escape); });
    COneAttention first;
    EXPECT_EQ(first.DoModal(), IDOK);
    COneAttention second;
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    COneAttention third;
    EXPECT_EQ(third.DoModal(), IDCANCEL);
    EXPECT_EQ(modal.SeenIds(), (std::vector<int>{203, 203, 203}));
}

TEST_F(AttentionTest, HelpOpensTheAdviceAndReturnsEachTime) {
    const std::vector<std::string> english{
        "Attention",
        "1.Please clean the connector and jumper;",
        "2.Maybe connector is broken;",
        "3.Please input Menu to start portal reflecting calibration;",
        "4.If problem remains after chose,please contact us.",
        "Press 'Enter' to return.",
        "OK"};
    ModalDriver modal;
    int adviceShown = 0;
    // Runs once for each advice box. The checks after the key press are made inside the step,
    // while the dialog object still exists, and show that Return alone ended it with IDOK.
    auto advice = [&](CDialog& d) {
        ++adviceShown;
        EXPECT_EQ(AdviceTexts(d), english);
        QTest::keyClick(WidgetOf(d), Qt::Key_Return);  // OK is the default button
        EXPECT_TRUE(d.IsEnded());
        EXPECT_EQ(d.ModalResult(), IDOK);
    };
    // The steps nest: the first one is still running when its click on Help opens an advice box,
    // which takes the second step and closes before Press returns. The second click uses up the
    // third step in the same way, so the ids are seen as 203, 202, 202.
    modal
        .Then([&](CDialog& d) {
            EXPECT_EQ(Texts(d, {COneAttention::IDC_QUESTION, COneAttention::IDC_CHOICES,
                                COneAttention::IDC_CONTINUE, COneAttention::IDC_STOP,
                                COneAttention::IDC_HELP}),
                      (std::vector<std::string>{
                          "Attention", "A connection problem was detecetd.Continue?",
                          "Please choose 'Continue','Stop'or'Help'", "Continue", "Stop", "Help"}));
            Press(d, COneAttention::IDC_HELP);
            // Help must not end the question; only the later Continue does, and that gives IDOK.
            EXPECT_FALSE(d.IsEnded());
            Press(d, COneAttention::IDC_HELP);
            EXPECT_FALSE(d.IsEnded());
            Press(d, COneAttention::IDC_CONTINUE);
        })
        .Then(advice)
        .Then(advice);
    COneAttention box;
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_EQ(adviceShown, 2);
    EXPECT_EQ(modal.SeenIds(), (std::vector<int>{203, 202, 202}));
}

TEST_F(AttentionTest, AdviceTextsFollowTheLanguageFile) {
    ModalDriver modal;
    std::vector<std::string> seen;
    // Stores the texts for comparison after DoModal has returned. The id passed to Then beside it
    // is the result the box is closed with.
    auto record = [&](CDialog& d) { seen = AdviceTexts(d); };

    // The language is selected before the box is built and shown, so the box takes its texts from
    // that language's file.
    theApp.SelectLanguage("Chinese");
    modal.Then(record, IDOK);
    CAttention chinese;
    EXPECT_EQ(chinese.DoModal(), IDOK);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "测量提示", "1.请清洁端口和跳线后重新测量；", "2.请查看端口是否被划伤；",
                        "3.请切换至MENU界面，手动修正端口反射；",
                        "4.若以上操作均无效，请电话联系我们的客服。", "按'确定'键返回", "确定"}));

    // The Russian file has no keys for this box: the resource texts stay.
    theApp.SelectLanguage("Russian");
    modal.Then(record, IDCANCEL);
    CAttention russian;
    EXPECT_EQ(russian.DoModal(), IDCANCEL);
    EXPECT_EQ(seen, (std::vector<std::string>{"Attention", "", "", "", "", "", "OK"}));
}
