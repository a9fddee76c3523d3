// The toolkit's dialogs behind the dialog seam as a user meets them in the program's
// language: the file list dates files with the language's month names, the font and
// colour dialogs keep the titles that say what they ask for.

#include "platform/regional_locale.h"
#include "platform/ui/widget_dialogs.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvek {
namespace {

// Runs Look on the first shown dialog of type T once the event loop runs, then closes it.
template <typename T> void OnDialog(std::function<void(T&)> look)
{
    QTimer::singleShot(0, [look] {
        T* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<T*>(w); d && d->isVisible())
                        dialog = d;
                return dialog != nullptr;
            },
            5000));
        if (!dialog)
            return;
        look(*dialog);
        dialog->reject();
    });
}

TEST(WidgetDialogs, TheFileListDatesFilesWithTheMonthNamesOfTheProgramsLanguage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("model.stm"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QDateTime changed(QDate(2025, 12, 11), QTime(10, 30));
    ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    file.close();

    const QLocale regional = RegionalLocale();
    SetLanguageLocale(QLocale(QLocale::Czech));
    QString shown;
    OnDialog<QFileDialog>([&](QFileDialog& dialog) {
        auto* files = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr);
        ASSERT_NE(dialog.proxyModel(), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return files->lastModified(files->index(path)).isValid(); }, 5000));
        const QModelIndex date = files->index(path).siblingAtColumn(3);
        shown = dialog.proxyModel()->mapFromSource(date).data().toString();
    });
    FileDialogRequest request;
    request.initialDir = folder.path();
    WidgetDialogHandler handler;
    EXPECT_FALSE(handler.OpenFileDialog(request));
    SetLanguageLocale(regional);

    const QLocale czech(QLocale::Czech);
    EXPECT_EQ(shown, czech.toString(changed, regional.dateTimeFormat(QLocale::ShortFormat)));
    if (regional.dateTimeFormat(QLocale::ShortFormat).contains(QStringLiteral("MMM"))) {
        EXPECT_TRUE(shown.contains(czech.monthName(12, QLocale::ShortFormat))) << shown.toStdString();
    }
}

TEST(WidgetDialogs, TheFontAndColourDialogsKeepTitlesThatSayWhatTheyAskFor)
{
    WidgetDialogHandler handler;
    handler.WindowTitle = QStringLiteral("Orvek2010");
    QString font, colour;
    OnDialog<QFontDialog>([&](QFontDialog& dialog) { font = dialog.windowTitle(); });
    QString family = QStringLiteral("Arial");
    int size = 10;
    EXPECT_FALSE(handler.FontDialog(family, size));
    OnDialog<QColorDialog>([&](QColorDialog& dialog) { colour = dialog.windowTitle(); });
    std::uint32_t color = 0x00FF00;
    EXPECT_FALSE(handler.ColorDialog(color));
    EXPECT_EQ(font, QFontDialog::tr("Select Font"));
    EXPECT_EQ(colour, QColorDialog::tr("Select Color"));
}

} // namespace
} // namespace orvek
