// The editable list driven with real clicks and keys.
#include "controls/listctrlex.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>

#include "controls/comboboxext.h"
#include "controls/editex.h"
#include "controlstest.h"
#include "platform/draw/drawcontext.h"

using namespace platform;

namespace {

const DialogTemplate kListDialog{901,
                                 "Table",
                                 {260, 170},
                                 {"MS Shell Dlg", 8},
                                 {
                                     {1114, Ctl::ListCtrl, "", {7, 7, 246, 130}},
                                     {2000, Ctl::Edit, "", {7, 145, 60, 12}},
                                     {IDOK, Ctl::Button, "OK", {200, 145, 50, 14}},
                                 }};

class ListDialog : public CDialog {
public:
    ListDialog() : CDialog(kListDialog) {}
    // The table editors keep their dialog open on Enter; count the presses.
    void OnOK() override { ++okPresses; }
    int okPresses = 0;
};

class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShowActive(dlg);
        ASSERT_TRUE(list.SubclassDlgItem(1114, &dlg));
        table = qobject_cast<QTableView*>(Item(dlg, 1114));
        ASSERT_NE(table, nullptr);
        list.InsertColumn(0, "No.", ListColumnFormat::Left, 60);
        list.InsertColumn(1, "Value", ListColumnFormat::Left, 90);
        list.InsertColumn(2, "Wavelength", ListColumnFormat::Left, 110);
        const char* waves[] = {"1", "auto", "3", "20", "1310"};
        for (int row = 0; row < 5; ++row) {
            list.InsertItem(row, std::to_string(row + 1));
            list.SetItemText(row, 1, "v" + std::to_string(row));
            list.SetItemText(row, 2, waves[row]);
        }
        list.AddEditableCell(-1, 1);
        list.AddEditableCell(-1, 2);  // also a combo cell: the drop-down wins
        list.AddComboCell(-1, 2, {"10", "20", "Auto"});
        QCoreApplication::processEvents();
    }
    void TearDown() override { dlg.DestroyWindow(); }

    QPoint CellCentre(int row, int col) const {
        return table->visualRect(table->model()->index(row, col)).center();
    }
    void Click(int row, int col, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(table->viewport(), button, {}, CellCentre(row, col));
        QCoreApplication::processEvents();
    }
    QLineEdit* EditBox() const {
        return list.InPlaceEdit()
                   ? qobject_cast<QLineEdit*>(WidgetOf(*list.InPlaceEdit()->Control()))
                   : nullptr;
    }
    QComboBox* ComboBox() const {
        return list.InPlaceCombo()
                   ? qobject_cast<QComboBox*>(WidgetOf(*list.InPlaceCombo()->Control()))
                   : nullptr;
    }
    static QStringList Items(QComboBox* c) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        return items;
    }

    ListDialog dlg;
    CListCtrlEx list;
    QTableView* table = nullptr;
};

}  // namespace

TEST_F(ListTest, TextBoxCommitsOnEnterAndOnFocusLoss) {
    Click(0, 1);
    QLineEdit* box = EditBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text().toStdString(), "v0");
    EXPECT_EQ(box->selectedText().toStdString(), "v0");  // the whole text, ready to be replaced
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(list.Control()->GetDlgItem(CListCtrlEx::kEditId), list.InPlaceEdit()->Control());
    int row = -1, col = -1;
    list.GetEditingCell(&row, &col);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 1);

    QTest::keyClicks(box, "7.5");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(list.GetItemText(0, 1), "7.5");
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(dlg.okPresses, 1);  // Enter still reaches the dialog

    // Focus moving to another control of the dialog commits as well.
    Click(1, 1);
    box = EditBox();
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, "abc");
    QTest::mouseClick(Item(dlg, 2000), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(list.GetItemText(1, 1), "abc");
    EXPECT_FALSE(box->isVisible());

    // Straight from one cell into another: the first keeps its new text.
    Click(2, 1);
    QTest::keyClicks(EditBox(), "x");
    Click(3, 1);
    EXPECT_EQ(list.GetItemText(2, 1), "x");
    ASSERT_NE(EditBox(), nullptr);
    EXPECT_EQ(EditBox()->text().toStdString(), "v3");
    EXPECT_EQ(list.GetItemText(3, 1), "v3");
}

TEST_F(ListTest, DropDownSelectsTheFirstValueTheCellBegins) {
    Click(0, 2);  // "1" begins "10"
    QComboBox* combo = ComboBox();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(EditBox(), nullptr);  // a cell that is both opens the drop-down
    EXPECT_EQ(Items(combo), (QStringList{"10", "20", "Auto"}));
    EXPECT_EQ(combo->currentText().toStdString(), "10");
    EXPECT_EQ(list.GetItemText(0, 2), "1");  // nothing committed yet

    // A value picked with the arrow keys commits at once.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(list.GetItemText(0, 2), "20");
    EXPECT_FALSE(combo->isVisible());

    Click(1, 2);  // "auto": letter case does not matter
    combo = ComboBox();
    EXPECT_EQ(combo->currentText().toStdString(), "Auto");

    Click(2, 2);  // "3" begins none: appended and selected
    combo = ComboBox();
    EXPECT_EQ(Items(combo), (QStringList{"10", "20", "Auto", "3"}));
    EXPECT_EQ(combo->currentIndex(), 3);
    // Leaving commits what is selected.
    QTest::mouseClick(Item(dlg, 2000), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(list.GetItemText(2, 2), "3");
    EXPECT_FALSE(combo->isVisible());

    // A right click on a drop-down cell opens the text box instead.
    Click(4, 2, Qt::RightButton);
    ASSERT_NE(EditBox(), nullptr);
    EXPECT_TRUE(EditBox()->isVisible());
    EXPECT_EQ(EditBox()->text().toStdString(), "1310");
    // A right click on a cell that is only editable opens nothing new.
    QTest::keyClick(EditBox(), Qt::Key_Return);
    Click(4, 1, Qt::RightButton);
    EXPECT_FALSE(EditBox()->isVisible());
}

TEST_F(ListTest, ClicksOutsideEditableCellsOpenNothing) {
    Click(0, 0);  // column 0 is not editable
    EXPECT_EQ(list.InPlaceEdit(), nullptr);
    EXPECT_EQ(list.InPlaceCombo(), nullptr);
    const QRect last = table->visualRect(table->model()->index(4, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      QPoint(last.center().x(), last.bottom() + 20));
    EXPECT_EQ(list.InPlaceEdit(), nullptr);
}

TEST_F(ListTest, ScrollingCommitsAndHidesTheEditor) {
    for (int row = 5; row < 80; ++row) {
        list.InsertItem(row, std::to_string(row + 1));
        list.SetItemText(row, 1, "v" + std::to_string(row));
    }
    QCoreApplication::processEvents();
    Click(1, 1);
    QTest::keyClicks(EditBox(), "9");
    QScrollBar* bar = table->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // A click in the groove below the slider pages down.
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      QPoint(bar->width() / 2, bar->height() - bar->width() - 4));
    QCoreApplication::processEvents();
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(list.GetItemText(1, 1), "9");
    EXPECT_FALSE(EditBox()->isVisible());
}

TEST_F(ListTest, ColouredCellsArePainted) {
    list.SetColoredCell(1, 1, RGB(255, 0, 0), RGB(255, 255, 255));
    list.SetColoredCell(1, 1, RGB(255, 255, 255), RGB(0, 0, 255));  // the newer colours hold
    list.SetColoredCell(3, 2, RGB(255, 0, 0), RGB(255, 255, 255));
    table->clearSelection();
    const QImage image = table->viewport()->grab().toImage();
    const QRect blue = table->visualRect(table->model()->index(1, 1));
    const QRect plain = table->visualRect(table->model()->index(2, 1));
    const QRect red = table->visualRect(table->model()->index(3, 2));
    // The background of the recoloured cell, near its right edge (no text there).
    EXPECT_EQ(image.pixelColor(blue.right() - 3, blue.center().y()), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(plain.right() - 3, plain.center().y()), QColor(255, 255, 255));
    // Red text: some pixel of the cell is red-dominated.
    int reddish = 0;
    for (int x = red.left(); x <= red.right(); ++x) {
        for (int y = red.top(); y <= red.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100) ++reddish;
        }
    }
    EXPECT_GT(reddish, 3);
}

TEST_F(ListTest, ToolTipsShowTheCellTextCutTo79Characters) {
    list.SetItemText(2, 1, std::string(100, 'w'));
    const QPoint centre = CellCentre(2, 1);
    const Point pt{table->viewport()->mapTo(table, centre).x(),
                   table->viewport()->mapTo(table, centre).y()};
    Rect cell;
    const int id = list.OnToolHitTest(pt, &cell);
    EXPECT_EQ(id, 2 * 1024 + 1 + 1);
    EXPECT_TRUE(cell.Contains(pt));
    std::string text;
    EXPECT_TRUE(list.OnToolTipText(id, &text));
    EXPECT_EQ(text, std::string(79, 'w'));
    EXPECT_FALSE(list.OnToolTipText(0, &text));

    // A real hover shows the same text.
    QHelpEvent help(QEvent::ToolTip, centre, table->viewport()->mapToGlobal(centre));
    QCoreApplication::sendEvent(table->viewport(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), std::string(79, 'w'));
    QToolTip::hideText();

    // Below the last row there is no tool.
    const QRect last = table->visualRect(table->model()->index(4, 0));
    const QPoint below =
        table->viewport()->mapTo(table, QPoint(last.center().x(), last.bottom() + 20));
    EXPECT_EQ(list.OnToolHitTest(Point{below.x(), below.y()}, &cell), -1);
}

TEST_F(ListTest, FitColumnWidthsTakesTheWiderOfTextAndHeader) {
    list.SetItemText(0, 1, "a much longer value than the heading");
    list.FitColumnWidths();
    const int wide = list.GetColumnWidth(1);
    EXPECT_GE(
        wide,
        QFontMetrics(table->font()).horizontalAdvance("a much longer value than the heading"));
    // Column 2's heading is longer than any of its values.
    EXPECT_GE(list.GetColumnWidth(2), QFontMetrics(table->font()).horizontalAdvance("Wavelength"));
}

// The look, for the eye as well: an open drop-down over a cell and coloured
// cells. Writes docs/controls-list.png when BRENVALE_WRITE_PICTURES is set.
TEST_F(ListTest, PictureWithAnOpenDropDownAndColouredCells) {
    list.SetColoredCell(1, 1, RGB(255, 0, 0), RGB(255, 255, 255));  // a value that differs
    list.SetColoredCell(3, 1, RGB(255, 255, 255), RGB(0, 128, 0));  // a colour swatch
    Click(2, 2);
    QComboBox* combo = ComboBox();
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    QCoreApplication::processEvents();
    QWidget* popup = combo->view()->window();
    ASSERT_TRUE(popup->isVisible());

    QWidget* window = WidgetOf(dlg);
    QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
        painter.drawPixmap(at, popup->grab());
    }
    const QRect swatch = table->visualRect(table->model()->index(3, 1));
    const QPoint swatchAt =
        table->viewport()->mapTo(window, QPoint(swatch.right() - 3, swatch.center().y()));
    EXPECT_EQ(picture.pixelColor(swatchAt), QColor(0, 128, 0));
    // The opened list shows below the cell, over the rows under it.
    const QPoint popupAt = popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
    EXPECT_GT(popupAt.y(), table->viewport()->mapTo(window, CellCentre(2, 2)).y());
    EXPECT_GE(combo->count(), 4);
    combo->hidePopup();

    if (qEnvironmentVariableIsSet("BRENVALE_WRITE_PICTURES")) {
        EXPECT_TRUE(picture.save(QStringLiteral(BRENVALE_SOURCE_DIR "/docs/controls-list.png")));
    }
}
