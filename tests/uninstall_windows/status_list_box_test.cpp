/*
 * Drives a list box with two picture cells per row through simulated mouse and keyboard input and
 * checks what it stores and paints. The fixture gives each test a fresh list of four rows,
 * covering a restorable, a kept, an impossible and a choiceless entry, and shows it so that the
 * rows have a position to click on. The tests then read the choices back after clicks and key
 * presses, probe single pixels of a grabbed image, and compare the text shown with the bytes
 * handed in.
 */
#include "uninstall/windows/status_list_box.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using uninstall::ChangeStatus;
using uninstall::RestoreChoice;
using undo_windows::StatusListBox;

namespace {

class StatusListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = std::make_unique<StatusListBox>(nullptr, 101);
        list->resize(300, 200);
        list->AddItem("new file", ChangeStatus::New, RestoreChoice::Restore);
        list->AddItem("kept file", ChangeStatus::New, RestoreChoice::DontRestore);
        list->AddItem("changed file", ChangeStatus::Changed, RestoreChoice::NotPossible);
        list->AddItem("C:\\", ChangeStatus::None, RestoreChoice::None);
        list->show();
        // Clicks are aimed at row rectangles, so no test starts before the list is really on the
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    // The centre of the status cell (0), the choice cell (1) or the text (2).
    QPoint point(int row, int part) const
    {
        QRect rect = list->visualItemRect(list->item(row));
        // Both cells are squares as wide as the row is high. With a height of 16, parts 0, 1 and 2
        // give x offsets of 8, 24 and 40, the last one inside the text.
        int h = rect.height();
        return QPoint(rect.left() + part * h + h / 2, rect.center().y());
    }
    void click(int row, int part) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point(row, part)); }

    std::unique_ptr<StatusListBox> list;
};

}  // namespace

TEST_F(StatusListBoxTest, KeepsTextStatusAndChoiceAndAnswersPastTheEnd)
{
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(list->GetItemText(2), "changed file");
    EXPECT_EQ(list->GetItemStatus(0), ChangeStatus::New);
    EXPECT_EQ(list->GetItemChoice(1), RestoreChoice::DontRestore);
    // Row 4 is one past the last. A bad index answers NotPossible, so a caller cannot take it for
    // a wish to restore.
    EXPECT_EQ(list->GetItemText(4), "");
    EXPECT_EQ(list->GetItemStatus(4), ChangeStatus::None);
    EXPECT_EQ(list->GetItemChoice(4), RestoreChoice::NotPossible);
    EXPECT_EQ(list->GetItemChoice(-1), RestoreChoice::NotPossible);
    list->ClearItems();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->GetItemStatus(0), ChangeStatus::None);
}

TEST_F(StatusListBoxTest, AClickOnEitherCellTogglesAndOnTheTextOnlySelects)
{
    // The cases run in order on the same list, so each expected value builds on the clicks before
    // it: row 1 starts at DontRestore, its choice cell turns it to Restore, and the click on the
    // text leaves that.
    struct Case {
        int row;
        int part;
        RestoreChoice after;
    } cases[] = {
        {0, 0, RestoreChoice::DontRestore},  // status cell
        {0, 1, RestoreChoice::Restore},      // choice cell: back again
        {1, 1, RestoreChoice::Restore},
        {1, 2, RestoreChoice::Restore},      // text: selects only
        {2, 0, RestoreChoice::NotPossible},  // never toggled
        {2, 1, RestoreChoice::NotPossible},
        {3, 1, RestoreChoice::None},
    };
    for (const Case& c : cases) {
        click(c.row, c.part);
        EXPECT_EQ(list->selectedIndex(), c.row);
        EXPECT_EQ(list->GetItemChoice(c.row), c.after) << "row " << c.row << " part " << c.part;
    }
}

TEST_F(StatusListBoxTest, TheSpaceBarTogglesTheSelectedRowOnly)
{
    QTest::keyClick(list.get(), Qt::Key_Space);  // nothing selected
    EXPECT_EQ(list->GetItemChoice(0), RestoreChoice::Restore);
    EXPECT_EQ(list->GetItemChoice(1), RestoreChoice::DontRestore);

    list->selectIndex(1);
    QTest::keyClick(list.get(), Qt::Key_Space);
    EXPECT_EQ(list->GetItemChoice(1), RestoreChoice::Restore);
    EXPECT_EQ(list->GetItemChoice(0), RestoreChoice::Restore);
    QTest::keyClick(list.get(), Qt::Key_Space);
    EXPECT_EQ(list->GetItemChoice(1), RestoreChoice::DontRestore);

    // These rows hold NotPossible and None, which the key must not turn into a real choice.
    for (int row : {2, 3}) {
        RestoreChoice before = list->GetItemChoice(row);
        list->selectIndex(row);
        QTest::keyClick(list.get(), Qt::Key_Space);
        EXPECT_EQ(list->GetItemChoice(row), before);
    }
}

TEST_F(StatusListBoxTest, DrawsThePicturesInTheCellsAndInvertsOnlyTheSelectedText)
{
    list->selectIndex(0);
    QImage image = list->viewport()->grab().toImage();
    QRect row = list->visualItemRect(list->item(0));
    int h = row.height();
    // x counts from the left edge of the viewport and y from the top of row 0, so h + 2 is two
    // pixels inside the choice cell.
    auto at = [&](int x, int y) { return image.pixelColor(x, row.top() + y); };
    // The pictures are drawn on light grey: corners grey, the green plus in
    // the middle of the status cell, the box's black frame in the choice cell.
    EXPECT_EQ(at(0, 0), QColor(192, 192, 192));
    EXPECT_EQ(at(7, 7), QColor(0, 128, 0));
    EXPECT_EQ(at(h + 2, 2), QColor(0, 0, 0));
    // The text area of the selected row is inverted, the cells are not.
    EXPECT_EQ(at(row.right() - 2, 1), QColor(63, 63, 63));
    QRect other = list->visualItemRect(list->item(1));
    EXPECT_EQ(image.pixelColor(other.right() - 2, other.top() + 1), QColor(192, 192, 192));
}

TEST_F(StatusListBoxTest, ShowsBytesAsUtf8OrWindows1252AndGivesThemBack)
{
    list->ClearItems();
    list->AddItem("caf\xc3\xa9", ChangeStatus::New, RestoreChoice::Restore);
    list->AddItem("caf\xe9 \x80", ChangeStatus::New, RestoreChoice::Restore);
    // A lone byte E9 is not valid UTF-8, so the second text is read as Windows-1252, where E9 is
    // an accented e and 80 the euro sign. The stored bytes stay as they came in.
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(list->item(1)->text(), QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"));
    EXPECT_EQ(list->GetItemText(1), "caf\xe9 \x80");
    EXPECT_EQ(list->rows()[1].text, "caf\xe9 \x80");
}
