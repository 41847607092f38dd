// The numeric edit driven with real key presses.
#include "controls/numberedit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <memory>

#include "controlstest.h"

using namespace platform;

namespace {

// Item 1073 is the edit under test. Item 2000 is a plain edit that gives the focus somewhere to go
// when a test leaves the first one.
const DialogTemplate kEditDialog{900,
                                 "Numbers",
                                 {160, 60},
                                 {"MS Shell Dlg", 8},
                                 {
                                     {1073, Ctl::Edit, "", {10, 10, 60, 12}},
                                     {2000, Ctl::Edit, "", {80, 10, 60, 12}},
                                 }};

class NumberEditTest : public ::testing::Test {
protected:
    // The dialog is shown before number attaches to item 1073, so the control exists by then. A
    // failed ASSERT here makes gtest skip the test body, so no test runs with a null edit.
    void SetUp() override {
        ShowActive(dlg);
        ASSERT_TRUE(number.SubclassDlgItem(1073, &dlg));
        edit = qobject_cast<QLineEdit*>(Item(dlg, 1073));
        ASSERT_NE(edit, nullptr);
        // The notice is expected with both parameters zero, so only its arrival carries meaning.
        // The handler counts in notices, which a test sets back to 0 before each case.
        dlg.OnMessage(WM_NUMBEREDIT_UNFINISHED, [this](std::uintptr_t w, std::intptr_t l) {
            EXPECT_EQ(w, 0u);
            EXPECT_EQ(l, 0);
            ++notices;
            return 0L;
        });
    }
    // The window goes while number is still alive, before the fixture's members are destroyed.
    void TearDown() override { dlg.DestroyWindow(); }

    // Puts text in the box with [selStart, selEnd) selected and the focus on it.
    void Prepare(const char* text, int selStart, int selEnd) {
        // The order matters: setText moves the cursor to the end and drops the selection, so
        // EditSetSel comes last. Setting the text directly also bypasses the key filter, so a case
        // can start from any text.
        FocusWidget(edit);
        edit->setText(QString::fromUtf8(text));
        EditSetSel(*number.Control(), selStart, selEnd);
    }
    std::string Text() const { return edit->text().toStdString(); }
    // Leaves the box for the other edit, and lets posted messages arrive.
    void Leave() {
        // Losing the focus only posts the notice, so the event loop has to run once before notices
        // can be compared.
        FocusWidget(Item(dlg, 2000));
        QCoreApplication::processEvents();
    }

    // Declared before number, so that the attached control object is destroyed before its dialog.
    CDialog dlg{kEditDialog};
    CNumberEdit number;
    QLineEdit* edit = nullptr;
    int notices = 0;
};

}  // namespace

TEST_F(NumberEditTest, TypedKeysAreFilteredAtTheCursor) {
    // Each row is a starting text, a selection, the allowed decimals, one key and the text
    // expected afterwards. A refused key leaves the text as it was: '5' at the end of "1.23" with
    // 2 decimals changes nothing, while '4' at the front gives "41.23", as the decimals stay two.
    const struct {
        const char* text;
        int selStart, selEnd;
        int decimals;
        char key;
        const char* result;
    } cases[] = {
        {"", 0, 0, 2, '-', "-"},
        {"", 0, 0, 2, '.', ""},
        {"-", 1, 1, 2, '.', "-"},
        {"1.2", 3, 3, 2, '.', "1.2"},
        {"1.23", 4, 4, 2, '5', "1.23"},
        {"1.23", 0, 0, 2, '4', "41.23"},
        {"1.23", 0, 4, 2, '5', "5"},  // the selection is replaced
        {"1.23", 3, 4, 2, '9', "1.29"},
        {"12", 2, 2, 2, 'x', "12"},
        {"12", 1, 1, 2, '.', "1.2"},
        {"1.2345", 6, 6, 5, '6', "1.23456"},
        {"1.23456", 7, 7, 5, '7', "1.23456"},
        {"1.23", 4, 4, 5, '4', "1.234"},
        {"7", 1, 1, 0, '.', "7"},
    };
    for (const auto& c : cases) {
        number.SetDecimalPlaces(c.decimals);
        Prepare(c.text, c.selStart, c.selEnd);
        QTest::keyClick(edit, c.key);
        EXPECT_EQ(Text(), c.result) << '"' << c.text << "\" [" << c.selStart << ',' << c.selEnd
                                    << "] '" << c.key << "' decimals " << c.decimals;
    }
    // Backspace and the cursor keys work as in any edit.
    number.SetDecimalPlaces(2);
    // Backspace makes "1.2" with the cursor at 3, two Lefts bring it to 1, and the '0' typed there
    // gives "10.2".
    Prepare("1.23", 4, 4);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, '0');
    EXPECT_EQ(Text(), "10.2");
}

TEST_F(NumberEditTest, ClipboardKeysDoNothingButMenuPasteIsUnfiltered) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // "abc" is a marker: a working Ctrl+C or Ctrl+X would replace it with the selected "12.5", and
    // a working Ctrl+V would put it in the box.
    clipboard->setText("abc");
    Prepare("12.5", 0, 4);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text().toStdString(), "abc");
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Text(), "12.5");
    EXPECT_EQ(clipboard->text().toStdString(), "abc");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(), "12.5");

    // The context menu's Paste puts in whatever the clipboard holds.
    clipboard->setText("x-1.2.345");
    // createStandardContextMenu hands the menu to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    QAction* paste = nullptr;
    for (QAction* a : menu->actions()) {
        // The mnemonic '&' is removed and only the start is compared, because the action text may
        // also carry its shortcut after the word.
        if (a->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste"))) paste = a;
    }
    ASSERT_NE(paste, nullptr);
    // The whole "12.5" is still selected, as the keys above did nothing, so the paste replaces it
    // instead of adding to it.
    paste->trigger();
    EXPECT_EQ(Text(), "x-1.2.345");
}

TEST_F(NumberEditTest, LeavingWithAnUnfinishedNumberNotifiesTheParent) {
    // The edit keeps its loss of focus to itself.
    int parentKillFocus = 0;
    dlg.OnKillFocus(1073, [&] { ++parentKillFocus; });
    number.SetNotifyParent(1);
    // The same texts are expected to behave alike with 2 and 5 decimals: "1.5" notifies under both
    // and "1.50" under neither, so the notice does not depend on the decimals allowed.
    for (int decimals : {2, 5}) {
        number.SetDecimalPlaces(decimals);
        for (const char* text : {"1.5", ".5", "1."}) {
            notices = 0;
            Prepare(text, 0, 0);
            Leave();
            EXPECT_EQ(notices, 1) << text << " decimals " << decimals;
        }
        for (const char* text : {"1.50", "15", "", "-"}) {
            notices = 0;
            Prepare(text, 0, 0);
            Leave();
            EXPECT_EQ(notices, 0) << text << " decimals " << decimals;
        }
    }
    // The text is left as the user typed it.
    EXPECT_EQ(Text(), "-");

    // Without the flag nothing is posted.
    number.SetNotifyParent(0);
    notices = 0;
    Prepare("1.5", 0, 0);
    Leave();
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(parentKillFocus, 0);
    EXPECT_FALSE(edit->hasFocus());
}
