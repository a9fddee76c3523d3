// The test support that drives modal dialogs: a dialog that comes gets its action once,
// and a dialog that never comes fails the test that waited for it, at the wait's
// deadline (closing the modal window that stood in its place) or at the test's end.

#include "tests/support/when_shown.h"

#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using orvek::test::EndDialogPolls;
using orvek::test::WhenShown;

namespace {

TEST(WhenShown, TheDialogThatComesGetsTheActionOnceAndThePollEnds)
{
    int runs = 0;
    QDialog dialog;
    WhenShown<QDialog>([&](QDialog& shown) {
        ++runs;
        shown.accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    QTest::qWait(30);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(EndDialogPolls(), QStringList());
}

TEST(WhenShown, ADialogThatNeverComesFailsAtTheDeadlineAndTheWindowInItsPlaceCloses)
{
    EXPECT_NONFATAL_FAILURE(
        {
            QDialog other;
            WhenShown<QMessageBox>([](QMessageBox&) {}, 0);
            EXPECT_EQ(other.exec(), QDialog::Rejected);
        },
        "no QMessageBox became the active modal window within 0 s; QDialog stood in front, closed");
    EXPECT_EQ(EndDialogPolls(), QStringList());
}

TEST(WhenShown, ATestThatEndsFirstEndsItsPollsAndIsToldWhichDialogsNeverCame)
{
    WhenShown<QMessageBox>([](QMessageBox&) {});
    WhenShown<QDialog>([](QDialog&) {});
    EXPECT_EQ(EndDialogPolls(), (QStringList { "QMessageBox", "QDialog" }));
    EXPECT_EQ(EndDialogPolls(), QStringList());
}

} // namespace
