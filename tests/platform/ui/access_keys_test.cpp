/*
 * Tests the access-key helpers and the keying done by WindowConventions. AccessKey reads the key
 * that a single '&' marks, and WithoutAccessKey removes the marks. In the fixture tests, a
 * WindowConventions object filters every event of the application. It adds marks to menu items and
 * field labels as their menus and windows are processed, painted or shown. The checks cover which
 * letter each item gets, uniqueness within each menu, keying held back while a window doesn't
 * paint, and labels taking the field they name as buddy.
 */
#include "platform/ui/access_keys.h"
#include "platform/ui/window_placement.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace orvek {
namespace {

// Every item of Menu with a text has a key, and no two share one.
void ExpectKeyedOnce(const QWidget& menu)
{
    // Collects the keys already met in this menu, so a second item with the same key fails the
    // second check.
    QSet<QChar> keys;
    for (const QAction* action : menu.actions()) {
        // Separators and items without text can't show a key, so they are not counted.
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        const QChar key = AccessKey(action->text());
        // A null key means no mark was added to this item. The message names the item.
        EXPECT_FALSE(key.isNull()) << action->text().toStdString();
        EXPECT_FALSE(keys.contains(key)) << action->text().toStdString();
        keys.insert(key);
    }
}

// Installs the filter on the whole application for the length of each test and removes it before
// the member is destroyed. Tests declared with TEST run without it, so nothing is keyed for them.
class AccessKeys : public ::testing::Test {
protected:
    void SetUp() override { qApp->installEventFilter(&conventions); }
    void TearDown() override { qApp->removeEventFilter(&conventions); }
    WindowConventions conventions;
};

TEST(AccessKeyText, MarksAreReadAndRemovedAsQtShowsThem)
{
    // Each row holds a text, the key expected from it (0 for none) and the text Qt shows. "&&" is
    // a literal ampersand and never a mark, so in "R&&D &report" the key is the r of report. Keys
    // come back in upper case, so "Save &as" gives 'A'.
    const struct {
        const char* text;
        char key;
        const char* shown;
    } cases[] = {
        { "&File", 'F', "File" },
        { "Save &as", 'A', "Save as" },
        { "Tom && Jerry", 0, "Tom & Jerry" },
        { "R&&D &report", 'R', "R&D report" },
        { "plain", 0, "plain" },
    };
    for (const auto& c : cases) {
        // A zero in the table stands for the null QChar that AccessKey returns when there is no
        // mark.
        EXPECT_EQ(AccessKey(QString::fromLatin1(c.text)), c.key ? QChar(c.key) : QChar()) << c.text;
        EXPECT_EQ(WithoutAccessKey(QString::fromLatin1(c.text)), QString::fromLatin1(c.shown)) << c.text;
    }
}

TEST_F(AccessKeys, MenuItemsGetKeysUniqueInEachMenuTheyStandIn)
{
    QMenuBar bar;
    QMenu* file = bar.addMenu(QStringLiteral("File"));
    QMenu* format = bar.addMenu(QStringLiteral("Format"));
    bar.addMenu(QStringLiteral("Fonts && colours")); // a text written with a literal '&'
    // The same action stands in both File and Format, so its key has to be unique in each of the
    // two menus.
    auto* shared = new QAction(QStringLiteral("Print"), &bar);
    file->addActions({ new QAction(QStringLiteral("Paste"), file), new QAction(QStringLiteral("Save & close"), file),
        new QAction(QStringLiteral("Pr&operties"), file), shared });
    file->addSeparator();
    format->addActions({ new QAction(QStringLiteral("Page"), format), shared,
        new QAction(QString::fromUtf8("\xC4\x8C\xC3\xADslo"), format) }); // "Číslo"
    QMenu context;
    context.addActions(
        { new QAction(QStringLiteral("Zoom in"), &context), new QAction(QStringLiteral("Zoom out"), &context) });
    // Lets the filter handle the events queued while the menus were built, before anything is
    // checked.
    QApplication::processEvents();

    // Each menu is checked on its own, because keys may repeat across different menus.
    for (const QWidget* menu : std::initializer_list<const QWidget*> { &bar, file, format, &context }) {
        SCOPED_TRACE(menu->metaObject()->className());
        ExpectKeyedOnce(*menu);
    }
    EXPECT_EQ(WithoutAccessKey(bar.actions()[2]->text()), QStringLiteral("Fonts && colours"));
    // The lone '&' before a space remains part of the text after the added mark is taken out.
    EXPECT_EQ(WithoutAccessKey(file->actions()[1]->text()), QStringLiteral("Save & close"));
    EXPECT_EQ(file->actions()[2]->text(), QStringLiteral("Pr&operties")); // its own key kept
    EXPECT_EQ(format->actions()[2]->text(), QString::fromUtf8("\xC4\x8C\xC3\xAD&slo")); // a Latin letter first

    // New texts (another language) get keys again; texts not changed keep theirs.
    const QString paste = file->actions()[0]->text();
    // Changed texts are keyed afresh after the next processEvents. The untouched Paste item is
    // checked below to keep its text.
    file->actions()[1]->setText(QStringLiteral("Uložiť"));
    file->setTitle(QStringLiteral("Súbor"));
    QApplication::processEvents();
    EXPECT_EQ(file->actions()[0]->text(), paste);
    ExpectKeyedOnce(bar);
    ExpectKeyedOnce(*file);
}

TEST_F(AccessKeys, EachItemKeepsItsFirstFreeLetterAndOnlyAnItemLeftWithoutTakesAnothersLetter)
{
    QMenuBar bar;
    // Each title takes its first letter not already taken. Validation finds V taken and takes A.
    // Main administrator finds M and A taken and takes I. This gives FMVEAIH.
    for (const char* title : { "File", "Measurement", "View", "Edit", "Validation", "Main administrator", "Help" })
        bar.addMenu(QString::fromLatin1(title));
    QMenu crowded;
    // "Ab" takes A and "Bc" B; "AB" finds none free, so "Ab" moves on to B and "Bc" to C.
    crowded.addActions({ new QAction(QStringLiteral("Ab"), &crowded), new QAction(QStringLiteral("Bc"), &crowded),
        new QAction(QStringLiteral("AB"), &crowded) });
    QApplication::processEvents();
    QString keys;
    for (const QAction* action : bar.actions())
        keys += AccessKey(action->text());
    EXPECT_EQ(keys, QStringLiteral("FMVEAIH"));
    keys.clear();
    for (const QAction* action : crowded.actions())
        keys += AccessKey(action->text());
    EXPECT_EQ(keys, QStringLiteral("BCA"));
}

TEST_F(AccessKeys, AWindowThatDoesNotPaintYetHasItsMenusKeyedWhenItPaintsAsTheyWouldHaveBeen)
{
    // Two alike windows, one with its updates off as its menus are made; an item shared
    // by two menus and a context menu of the window make the order of the keying count.
    const auto build = [](QWidget& window, QMenuBar& bar) {
        QMenu* file = bar.addMenu(QStringLiteral("File"));
        QMenu* format = bar.addMenu(QStringLiteral("Format"));
        auto* context = new QMenu(&window);
        auto* shared = new QAction(QStringLiteral("Print"), &window);
        file->addActions({ new QAction(QStringLiteral("Paste"), file), shared });
        format->addActions({ new QAction(QStringLiteral("Page"), format), shared });
        context->addActions({ shared, new QAction(QStringLiteral("Pick"), context) });
        return QList<QWidget*> { &bar, file, format, context };
    };
    const auto texts = [](const QList<QWidget*>& menus) {
        QStringList all;
        for (const QWidget* menu : menus)
            for (const QAction* action : menu->actions())
                all << action->text();
        return all;
    };
    QWidget open;
    QWidget held;
    // Updates are turned off before the menus exist, so none of this window's menus are keyed
    // until it paints.
    held.setUpdatesEnabled(false);
    QMenuBar openBar(&open);
    QMenuBar heldBar(&held);
    const QList<QWidget*> openMenus = build(open, openBar);
    const QList<QWidget*> heldMenus = build(held, heldBar);
    held.show();
    QApplication::processEvents();
    // While the held window can't paint, none of its items have a key yet.
    for (const QString& text : texts(heldMenus))
        EXPECT_TRUE(AccessKey(text).isNull()) << text.toStdString();
    for (const QString& text : texts(openMenus))
        EXPECT_FALSE(AccessKey(text).isNull()) << text.toStdString();

    // Turning updates back on and repainting keys the held menus. They must come out exactly as
    // the open window's menus did, shared item and context menu included, so the order of keying
    // is the same.
    held.setUpdatesEnabled(true);
    held.repaint();
    EXPECT_EQ(texts(heldMenus), texts(openMenus));
}

TEST_F(AccessKeys, TheLabelsOfFieldsTakeTheFieldAsBuddyWithAKeyUniqueWhereItWorks)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    auto* name = new QLineEdit;
    auto* unit = new QComboBox;
    form->addRow(QStringLiteral("Name:"), name);
    form->addRow(QStringLiteral("Number:"), unit);
    layout->addLayout(form);
    auto* pages = new QTabWidget;
    QLabel* onPage[2] = {};
    QLineEdit* fieldOnPage[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        onPage[i] = new QLabel(QStringLiteral("Note"));
        fieldOnPage[i] = new QLineEdit;
        grid->addWidget(onPage[i], 0, 0);
        grid->addWidget(fieldOnPage[i], 0, 1);
        pages->addTab(page, QStringLiteral("Page %1").arg(i));
    }
    layout->addWidget(pages);
    auto* caption = new QLabel(QStringLiteral("A caption with nothing to name"));
    layout->addWidget(caption);
    auto* buttons = new QDialogButtonBox;
    // The button takes N for itself, so the labels below must find other letters.
    buttons->addButton(QStringLiteral("&Notes"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    auto* nameLabel = qobject_cast<QLabel*>(form->labelForField(name));
    auto* unitLabel = qobject_cast<QLabel*>(form->labelForField(unit));
    EXPECT_EQ(nameLabel->buddy(), name);
    EXPECT_EQ(unitLabel->buddy(), unit);
    // The button has N: the labels take their next free letters.
    EXPECT_EQ(nameLabel->text(), QStringLiteral("N&ame:"));
    EXPECT_EQ(unitLabel->text(), QStringLiteral("N&umber:"));
    // The pages' labels may share a key with each other, not with the window's.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(onPage[i]->buddy(), fieldOnPage[i]);
        // N belongs to the window's button, so each page's "Note" label takes o. The two pages may
        // share that key.
        EXPECT_EQ(onPage[i]->text(), QStringLiteral("N&ote"));
    }
    // The caption has no field beside it, so it gets no buddy and its text is left as it was.
    EXPECT_EQ(caption->buddy(), nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("A caption with nothing to name"));

    // Alt with the key moves to the field.
    QTest::keyClick(&dialog, Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(unit->hasFocus());

    // A new text gets its key at the next showing.
    dialog.hide();
    // The text is changed while the dialog is hidden, and the new text is keyed when the dialog is
    // shown again.
    nameLabel->setText(QStringLiteral("Názov:"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // N is taken by the button and á is passed over, so the mark goes on z.
    EXPECT_EQ(nameLabel->text(), QStringLiteral("Ná&zov:"));
}

TEST_F(AccessKeys, ALabelAboveAPanelNamesThePanelsOneField)
{
    // Each panel holds its fields (and buttons beside them); the label above it names the
    // panel's field when there is exactly one and the panel has no caption of its own.
    enum Fields { EditWithButton, TextBox, SpinBox, TwoEdits, OwnCaption };
    // Each kind builds a fresh dialog, so keys from one round can't affect the next.
    for (const Fields kind : { EditWithButton, TextBox, SpinBox, TwoEdits, OwnCaption }) {
        SCOPED_TRACE(int(kind));
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* label = new QLabel(QStringLiteral("Name of the quantity:"));
        auto* panel = new QWidget;
        auto* row = new QHBoxLayout(panel);
        QWidget* named = nullptr;
        if (kind == OwnCaption)
            row->addWidget(new QLabel(QStringLiteral("Symbol")));
        if (kind == TextBox)
            row->addWidget(named = new QTextEdit);
        else if (kind == SpinBox)
            row->addWidget(named = new QSpinBox);
        else
            row->addWidget(named = new QLineEdit);
        if (kind == TwoEdits)
            row->addWidget(new QLineEdit);
        row->addWidget(new QToolButton);
        layout->addWidget(label);
        layout->addWidget(panel);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

        // With two fields, or a caption of the panel's own, the label names nothing: it gets no
        // buddy and no key.
        if (kind == TwoEdits || kind == OwnCaption) {
            EXPECT_EQ(label->buddy(), nullptr);
            EXPECT_TRUE(AccessKey(label->text()).isNull()) << label->text().toStdString();
            continue;
        }
        EXPECT_EQ(label->buddy(), named);
        // Nothing else in this dialog takes N, so the label's first letter is free.
        EXPECT_EQ(label->text().toStdString(), "&Name of the quantity:");
        QTest::keyClick(&dialog, Qt::Key_N, Qt::AltModifier);
        EXPECT_TRUE(named->hasFocus());
    }
}

} // namespace
} // namespace orvek
