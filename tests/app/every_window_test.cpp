// Every window and dialog of the program, opened as a user opens it, in each of the
// program's languages on a 1280 x 1024 screen: it fits the screen, its labels and
// buttons show their whole texts, it shows no text of another language, a dialog has a
// default button and Escape closes it without a question; every menu item has an access
// key unique in its menu.

#include "core/common_vars.h"
#include "core/services.h"
#include "core/string_table.h"
#include "core/ui/db_control_window.h"
#include "core/ui/db_navigator.h"
#include "core/ui/edit_strings.h"
#include "core/ui/help_window.h"
#include "core/ui/message_window.h"
#include "core/ui/splash_window.h"
#include "core/ui/string_browser.h"
#include "core/ui/wait_window.h"
#include "database/data_module.h"
#include "database/record_writes.h"
#include "database/ui/administrator_window.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/edit_record_head.h"
#include "database/ui/history_window.h"
#include "database/ui/info_user_dialog.h"
#include "database/ui/input_search_string.h"
#include "database/ui/list_of_folders.h"
#include "database/ui/login_dialog.h"
#include "database/ui/login_records_window.h"
#include "database/ui/password_dialog.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/template_window.h"
#include "database/ui/validation_history.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "engine/ui/diagram_view.h"
#include "mainwindow/main_language.h"
#include "mainwindow/ui/cell_properties_dialog.h"
#include "mainwindow/ui/directory_select.h"
#include "mainwindow/ui/equation_cell_dialog.h"
#include "mainwindow/ui/list_of_variables_units.h"
#include "mainwindow/ui/one_line_dialogs.h"
#include "mainwindow/ui/quantity_cell_dialog.h"
#include "mainwindow/ui/summary_windows.h"
#include "mainwindow/ui/table_quantities.h"
#include "mainwindow/ui/uncertainty_cell_dialog.h"
#include "platform/sql_database.h"
#include "platform/ui/access_keys.h"
#include "platform/ui/f1_book.h"
#include "platform/ui/rich_edit98.h"
#include "platform/ui/widget_dialogs.h"
#include "platform/ui/window_placement.h"
#include "richtext/ui/page_setup_form.h"
#include "richtext/ui/preview_form.h"
#include "richtext/ui/preview_printer.h"
#include "richtext/ui/report_selection.h"
#include "richtext/ui/rich_edit98_editor.h"
#include "richtext/ui/special_characters_windows.h"
#include "sources/ui/cell_comment_box.h"
#include "sources/ui/chart_detail_window.h"
#include "sources/ui/edit_uncertainty_condition.h"
#include "sources/ui/import_list.h"
#include "sources/ui/orvek_message.h"
#include "sources/ui/source_dialog.h"
#include "tests/app/program_fixture.h"
#include "tests/support/diagram_mouse.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>

using namespace orvek;
using orvek::test::DialogScript;
using orvek::test::ProgramTest;
using orvek::test::WhenShown;

namespace {

// The texts of the string table, one set per language.
const std::array<QSet<QString>, 3>& TableTexts()
{
    static const std::array<QSet<QString>, 3> texts = [] {
        std::array<QSet<QString>, 3> sets;
        QFile file(QStringLiteral(ORVEK_TEST_DATA_DIR "/../../data/strings.tsv"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        QVector<StringTableRow> rows;
        QString error;
        EXPECT_TRUE(ReadStringTableSource(file, rows, &error)) << error.toStdString();
        for (const StringTableRow& row : rows) {
            sets[0].insert(row.english.trimmed());
            sets[1].insert(row.slovak.trimmed());
            sets[2].insert(row.czech.trimmed());
        }
        return sets;
    }();
    return texts;
}

// Texts that stand in one language in every language on purpose.
const QStringList& OneLanguageTexts()
{
    // The language items name each language in its own words.
    static const QStringList texts { QStringLiteral("English"), QStringLiteral("Slovensky") };
    return texts;
}

// Text is a text of the string table in another language than Language, and not one of
// Language's own.
bool OfAnotherLanguage(const QString& text, int language)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || OneLanguageTexts().contains(t)
        || std::none_of(t.begin(), t.end(), [](QChar c) { return c.isLetter(); }))
        return false;
    const auto& texts = TableTexts();
    if (texts[size_t(language)].contains(t))
        return false;
    for (int other = 0; other < 3; ++other)
        if (other != language && texts[size_t(other)].contains(t))
            return true;
    return false;
}

bool IsTypingField(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QPlainTextEdit*>(w);
}

// The field (edit box, spin box, combo box, text box) that follows Label in Layout or
// one of its nested layouts: beside it in a grid or form, or next in a box; or the one
// such field shown in a panel that follows it (an edit box with its buttons).
const QWidget* FieldAfter(QLayout* layout, const QLabel* label)
{
    const auto field = [](QLayoutItem* item) -> const QWidget* {
        QWidget* w = item ? item->widget() : nullptr;
        if (!w || IsTypingField(w))
            return w;
        QList<const QWidget*> inPanel;
        for (const QWidget* inner : w->findChildren<QWidget*>()) {
            const QWidget* up = inner->parentWidget();
            while (up != w && !IsTypingField(up))
                up = up->parentWidget();
            if (up == w && IsTypingField(inner) && inner->isVisible())
                inPanel << inner;
        }
        return inPanel.size() == 1 ? inPanel.front() : nullptr;
    };
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* inner = item->layout()) {
            if (const QWidget* found = FieldAfter(inner, label))
                return found;
            continue;
        }
        if (item->widget() != label)
            continue;
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            return field(grid->itemAtPosition(row, column + columns));
        }
        if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            int row = 0;
            QFormLayout::ItemRole role;
            form->getItemPosition(i, &row, &role);
            return role == QFormLayout::LabelRole ? field(form->itemAt(row, QFormLayout::FieldRole)) : nullptr;
        }
        return i + 1 < layout->count() ? field(layout->itemAt(i + 1)) : nullptr;
    }
    return nullptr;
}

// Every item of Menu with a text has an access key, unique in Menu; an item goes
// without only when every letter of its text is another item's key already.
void CheckMenuKeys(const QWidget& menu, const QString& where, QStringList& faults)
{
    QSet<QChar> keys;
    QList<const QAction*> unkeyed;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        const QChar key = AccessKey(action->text());
        if (key.isNull())
            unkeyed << action;
        else if (keys.contains(key))
            faults << where + ": access key used twice: " + action->text();
        keys.insert(key);
    }
    for (const QAction* action : unkeyed) {
        const QString text = WithoutAccessKey(action->text());
        if (std::any_of(
                text.begin(), text.end(), [&](QChar c) { return c.isLetterOrNumber() && !keys.contains(c.toUpper()); }))
            faults << where + ": no access key: " + action->text();
    }
}

bool ShownIn(const QWidget* widget, const QWidget& window)
{
    return widget->window() == &window && widget->isVisibleTo(&window);
}

// Every window that browses stored rows has one navigator layout: the four buttons side
// by side with the record-number panel beside them, standing above the left edge of the
// grid they move through.
void CheckNavigators(QWidget& window, bool browsesRows, QStringList& faults)
{
    const auto at = [&](const QWidget* widget) { return QRect(widget->mapTo(&window, QPoint()), widget->size()); };
    int shown = 0;
    for (TDBNavigator* navigator : window.findChildren<TDBNavigator*>()) {
        if (!ShownIn(navigator, window))
            continue;
        ++shown;
        const QString name = navigator->objectName();
        const QAbstractItemView* grid = navigator->View();
        if (!grid || !ShownIn(grid, window)) {
            faults << name + QStringLiteral(": moves no grid shown in the window");
            continue;
        }
        const QRect bar = at(navigator), rows = at(grid);
        if (std::abs(bar.left() - rows.left()) > 3 || bar.bottom() >= rows.top() || rows.top() - bar.bottom() > 40)
            faults << QStringLiteral("%1 at %2,%3 not above the left edge of its grid at %4,%5")
                          .arg(name)
                          .arg(bar.left())
                          .arg(bar.bottom())
                          .arg(rows.left())
                          .arg(rows.top());
        const QWidget* parts[] = { navigator->ButtonFirst, navigator->ButtonPrior, navigator->ButtonNext,
            navigator->ButtonLast, navigator->Panel_RecNo };
        for (int i = 1; i < 5; ++i) {
            const int gap = at(parts[i]).left() - at(parts[i - 1]).right() - 1;
            if (!ShownIn(parts[i], window) || gap < 0 || gap > 4 || at(parts[i]).top() != at(parts[0]).top())
                faults << QStringLiteral("%1: %2 not beside %3")
                              .arg(name, parts[i]->objectName(), parts[i - 1]->objectName());
        }
    }
    if (browsesRows && shown == 0)
        faults << QStringLiteral("no navigator over its rows");
}

// The texts Window shows that another language's, or that do not fit their widgets.
void CheckTexts(QWidget& window, int language, QStringList& faults)
{
    const auto foreign = [&](const QString& what, const QString& text) {
        if (OfAnotherLanguage(text, language))
            faults << what + " of another language: " + text;
    };
    const auto fits = [&](const QWidget* widget, const QString& text, int need, int room) {
        if (need > room)
            faults << QStringLiteral("%1 cut (%2 of %3 px): %4")
                          .arg(widget->metaObject()->className())
                          .arg(need)
                          .arg(room)
                          .arg(text);
    };
    foreign(QStringLiteral("title"), window.windowTitle());
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!ShownIn(label, window) || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        if (label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            continue;
        const QString shown = label->buddy() ? WithoutAccessKey(label->text()) : label->text();
        foreign(QStringLiteral("label"), shown);
        // The label of a field names the key that moves to the field.
        const QWidget* field = label->buddy();
        if (!field) {
            // A label followed in its layout by a field is that field's.
            if (QLayout* layout = label->parentWidget() ? label->parentWidget()->layout() : nullptr)
                field = FieldAfter(layout, label);
        }
        const auto* edit = qobject_cast<const QLineEdit*>(field);
        const bool takesTyping
            = field && field->isEnabled() && field->focusPolicy() != Qt::NoFocus && !(edit && edit->isReadOnly());
        const bool hasLetter = std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.isLetter(); });
        if (takesTyping && hasLetter && ShownIn(const_cast<QWidget*>(field), window)
            && AccessKey(label->text()).isNull())
            faults << QStringLiteral("label without access key: ") + shown;
        if (label->wordWrap())
            continue;
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        for (const QString& line : shown.split(QLatin1Char('\n')))
            fits(label, line, label->fontMetrics().horizontalAdvance(line), room);
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!ShownIn(button, window) || button->text().isEmpty())
            continue;
        if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        const QString shown = WithoutAccessKey(button->text());
        foreign(QStringLiteral("button"), shown);
        int need = button->fontMetrics().horizontalAdvance(shown);
        if (!button->icon().isNull())
            need += button->iconSize().width() + 4;
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            need += button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button)
                + button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
        fits(button, shown, need, button->width());
    }
    // Fields the program fills and the user cannot change (a symbol of one letter may
    // be a word of some language).
    for (QLineEdit* field : window.findChildren<QLineEdit*>())
        if (ShownIn(field, window) && field->isReadOnly() && field->text().trimmed().size() > 1)
            foreign(QStringLiteral("read-only field"), field->text());
    for (QGroupBox* box : window.findChildren<QGroupBox*>())
        if (ShownIn(box, window) && !box->title().isEmpty()) {
            const QString shown = WithoutAccessKey(box->title());
            foreign(QStringLiteral("group"), shown);
            fits(box, shown, box->fontMetrics().horizontalAdvance(shown), box->width());
        }
    for (QTabBar* tabs : window.findChildren<QTabBar*>())
        if (ShownIn(tabs, window))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i)) {
                    const QString shown = WithoutAccessKey(tabs->tabText(i));
                    foreign(QStringLiteral("tab"), shown);
                    fits(tabs, shown, tabs->fontMetrics().horizontalAdvance(shown), tabs->tabRect(i).width());
                }
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>())
        if (ShownIn(view, window) && view->model())
            for (int column = 0; column < view->model()->columnCount(); ++column)
                foreign(QStringLiteral("column title"), view->model()->headerData(column, Qt::Horizontal).toString());
    // The tool tips of what the window shows, and of its actions.
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (ShownIn(widget, window) && !widget->toolTip().isEmpty())
            foreign(QStringLiteral("tool tip"), WithoutAccessKey(widget->toolTip()));
    for (QMenuBar* bar : window.findChildren<QMenuBar*>())
        if (bar->window() == &window)
            for (QAction* top : bar->actions())
                foreign(QStringLiteral("menu"), WithoutAccessKey(top->text()));
    // Every menu of the window, its menu bar's and its context menus.
    for (QMenuBar* bar : window.findChildren<QMenuBar*>())
        CheckMenuKeys(*bar, QStringLiteral("menu bar"), faults);
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        if (!menu->parentWidget() || menu->parentWidget()->window() != &window)
            continue;
        CheckMenuKeys(*menu, WithoutAccessKey(menu->title()), faults);
        for (QAction* item : menu->actions())
            if (!item->isSeparator())
                foreign(QStringLiteral("menu item"), WithoutAccessKey(item->text()));
    }
}

// Buttons show pictures, not a letter or symbol that stands for one: a tool button shows
// no text of two characters or less, a push button no lone sign. "…" is the text of a
// button that opens a chooser for its field; the palettes' buttons are their characters
// and the print preview's "1" and "2" its page views.
void CheckButtonPictures(QWidget& window, QStringList& faults)
{
    if (dynamic_cast<TfSetSpecialCharactersVariable*>(&window) || dynamic_cast<TfSetSpecialCharacters*>(&window)
        || dynamic_cast<TPreviewForm*>(&window))
        return;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!ShownIn(button, window))
            continue;
        auto* tool = qobject_cast<QToolButton*>(button);
        const QString shown
            = tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly ? QString() : WithoutAccessKey(button->text());
        const bool stands = tool
            ? !shown.isEmpty() && shown.size() <= 2 && shown != QStringLiteral("\u2026")
            : qobject_cast<QPushButton*>(button) && shown.size() == 1 && !shown[0].isLetterOrNumber();
        if (stands)
            faults << QStringLiteral("%1 shows \"%2\" for a picture").arg(button->objectName(), shown);
        // A picture alone says what it does in its tip.
        const bool pictureOnly = (tool || qobject_cast<QPushButton*>(button)) && shown.isEmpty()
            && !button->icon().isNull() && !qobject_cast<QTabBar*>(button->parentWidget());
        if (pictureOnly && button->toolTip().isEmpty() && !(tool && tool->defaultAction()))
            faults << QStringLiteral("%1 shows a picture without a tip").arg(button->objectName());
    }
}

// Window lies on the screen's available area.
void CheckFits(QWidget& window, QStringList& faults)
{
    const QRect area = window.screen()->availableGeometry();
    if (!area.contains(window.frameGeometry()))
        faults << QStringLiteral("off the screen: %1,%2 %3x%4")
                      .arg(window.frameGeometry().x())
                      .arg(window.frameGeometry().y())
                      .arg(window.frameGeometry().width())
                      .arg(window.frameGeometry().height());
}

QPushButton* ShownDefaultButton(QWidget& window)
{
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->isDefault() && ShownIn(button, window))
            return button;
    return nullptr;
}

bool HasPushButtons(QWidget& window)
{
    const QList<QPushButton*> buttons = window.findChildren<QPushButton*>();
    return std::any_of(buttons.begin(), buttons.end(), [&](QPushButton* b) { return ShownIn(b, window); });
}

// The diagram text of y = a + b with a = 1 (its uncertainty from one source) and b = 2.
QString ModelWithSourceText()
{
    TPrenosInfoDoNovejBunky info;
    info.CellType = kEquationCell;
    info.CellName = info.Symbol = "y";
    info.Equation = "y = a + b";
    info.NormalizedEquation = "y=a+b";
    TCell root(nullptr, info, 0, 0, nullptr);
    TPrenosInfoDoNovejBunky q;
    q.CellType = kQuantityCell;
    q.CellName = q.Symbol = q.QuantityName = "a";
    q.ValueType = 0;
    q.Value = "1";
    TCell* a = root.AddChild(q);
    TPrenosInfoDoNovejBunky u;
    u.CellType = kUncertaintyCell;
    u.CellName = QStringLiteral("u1");
    u.Active = 1;
    TVstupStandardnejNeistoty source;
    ClearUncertaintyInput(source);
    source.TSN = 1;
    a->AddChild(u)->SetUncertaintyInput(source);
    // Beside it, a combined uncertainty of four sources: an estimate, a series of
    // readings, a chart of individual values whose last point is out of control and a
    // chart of subgroups.
    u.CellName = QStringLiteral("uc");
    TCell* combined = a->AddChild(u);
    u.CellName = QStringLiteral("u2");
    source.TSN = 0;
    source.KO.Text = QStringLiteral("0.1");
    combined->AddChild(u)->SetUncertaintyInput(source);
    u.CellName = QStringLiteral("u3");
    ClearUncertaintyInput(source);
    source.TSN = 6;
    source.VM_3.Text = QStringLiteral("1.1@1,2@1.3");
    source.PM_3 = 3;
    combined->AddChild(u)->SetUncertaintyInput(source);
    u.CellName = QStringLiteral("u4");
    ClearUncertaintyInput(source);
    source.TSN = 11;
    source.VM_7.Text = QStringLiteral("10@10.1@9.9@10@10.2@9.8@10@10.1@9.9@15");
    source.PM_7 = 10;
    combined->AddChild(u)->SetUncertaintyInput(source);
    u.CellName = QStringLiteral("u5");
    ClearUncertaintyInput(source);
    source.TSN = 12;
    source.VM_8.Text = QStringLiteral("10@10.2@9.9@10.1@9.8@10@9.9@10.1@10.2@10.2@10@9.8");
    source.PBM_8 = QStringLiteral("3@3@3@3");
    source.PM_8 = 4;
    combined->AddChild(u)->SetUncertaintyInput(source);
    q.CellName = q.Symbol = q.QuantityName = "b";
    q.ValueType = 1;
    q.Value = "2";
    root.AddChild(q);
    return root.SaveToText() + "\r\n";
}

// Shows the real message boxes and the folder chooser while it lives, and answers every
// other dialog from the test's script: for the steps that open those windows.
class RealDialogs : public DialogHandler {
public:
    enum Kind { Messages = 1, Folders = 2 };
    explicit RealDialogs(int kinds)
        : kinds_(kinds)
    {
        real_.WindowTitle = ProgramTitle;
        previous_ = SetDialogHandler(this);
    }
    ~RealDialogs() override { SetDialogHandler(previous_); }

    int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int help) override
    {
        return (kinds_ & Messages) ? real_.MessageDlg(text, type, buttons, help)
                                   : script().MessageDlg(text, type, buttons, help);
    }
    bool SelectFolderDialog(const QString& caption, QString& folder) override
    {
        return (kinds_ & Folders) ? real_.SelectFolderDialog(caption, folder)
                                  : script().SelectFolderDialog(caption, folder);
    }
    bool OpenFileDialog(FileDialogRequest& request) override { return script().OpenFileDialog(request); }
    bool SaveFileDialog(FileDialogRequest& request) override { return script().SaveFileDialog(request); }
    bool ColorDialog(std::uint32_t& color) override { return script().ColorDialog(color); }
    bool FontDialog(QString& family, int& pointSize) override { return script().FontDialog(family, pointSize); }
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override
    {
        return script().InputQuery(caption, prompt, value);
    }
    bool PrintDialog(PrintDialogRequest& request) override { return script().PrintDialog(request); }
    bool PrinterSetupDialog() override { return script().PrinterSetupDialog(); }

private:
    static DialogScript& script() { return DialogScript::Instance(); }
    int kinds_;
    WidgetDialogHandler real_;
    DialogHandler* previous_ = nullptr;
};

class EveryWindow;

// A window of the program: which it is, and how the user opens it. A modal window's
// opener returns when the window has closed. A window of a long task (Work) shows as
// long as the task runs: Escape asks the task to stop where it can be stopped and
// never takes the window away from a task still running.
struct WindowCase {
    const char* name;
    std::function<bool(QWidget*)> is;
    std::function<void(EveryWindow&)> open;
    bool work = false;
};

// The windows that browse stored rows with a navigator.
bool BrowsesRows(const WindowCase* c)
{
    static const QStringList browsers { QStringLiteral("program texts"), QStringLiteral("login records"),
        QStringLiteral("history"), QStringLiteral("validation"), QStringLiteral("template window") };
    return c && browsers.contains(QString::fromLatin1(c->name));
}

template <typename T> bool Is(QWidget* w)
{
    return dynamic_cast<T*>(w) != nullptr;
}

class EveryWindow : public ProgramTest, public ::testing::WithParamInterface<int> {
public:
    using ProgramTest::Main;

    void SetUp() override
    {
        ProgramTest::SetUp();
        // The program starts in the language of the test, on a database made in it.
        Stop();
        QDir(DatabaseDir).removeRecursively();
        LanguageID = quint8(GetParam());
        Start();
        QString error;
        {
            QSqlDatabase db = OpenFolderDatabase("other", DatabaseDir, false, &error);
            ASSERT_TRUE(db.isOpen()) << error.toStdString();
            TNewRecord record;
            record.GroupID = 1;
            record.RecordName = "Kalibrácia 7";
            record.UserID = 1;
            record.Diagram = ModelWithSourceText();
            recordId = int(AppendRecord(db, record, &error));
            // The template window shows a template of the same model.
            QSqlQuery query(db);
            ASSERT_TRUE(ExecBound(query,
                "INSERT INTO TemplateDB (GroupID, CreatedBy, PracovnikID, CreateDate, TemplateName, MainEquation, "
                "Strom, IDDB1) VALUES (1, 'Administrator', 1, '2025-01-15', 'Kalibrácia', 'y = a + b', ?, '0')",
                { ModelWithSourceText() }));
        }
        CloseFolderDatabase("other");
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        LanguageID = 0;
    }

    void StartInLanguage()
    {
        StartAsAdministrator();
        ASSERT_EQ(LanguageID, GetParam());
        ShowRecord();
    }

    // Switches the program to Language, as its language items and settings do.
    void SwitchTo(int language)
    {
        if (language == 0)
            Main().SwitchToEnglish();
        else if (language == 1)
            Main().SwitchToSlovak();
        else {
            SwitchProgramLanguage(2);
            Main().RefreshTexts();
        }
        ASSERT_EQ(LanguageID, language);
    }

    void ShowRecord()
    {
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        Main().RecordPanel->DBGrid_Tree->setCurrentIndex(Main().RecordPanel->DBGrid_Tree->model()->index(0, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentRecordID == recordId && Main().FRootCell(); }, 5000));
    }

    // A double click on the box of Cell, as the user opens its dialog.
    void DoubleClickCell(TCell* cell)
    {
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        TDiagramView& view = *Main().Pane->Diagram;
        ASSERT_TRUE(QTest::qWaitFor([&] { return test::BoxShown(view, cell); }, 5000));
        test::DoubleClickBox(view, cell);
    }

    // Opens the window of Case, looks at it as soon as it shows, and closes it with
    // Escape; the faults found, each named after the window.
    QStringList Visit(const WindowCase& c)
    {
        QStringList faults;
        bool seen = false;
        QTimer watch;
        // Every pass of the event loop: a long task shows its window only while it runs.
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (seen || !w->isVisible() || !c.is(w))
                    continue;
                seen = true;
                watch.stop();
                CheckOpensOver(*w, faults);
                Look(*w, faults);
                return;
            }
        });
        watch.start();
        current = &c;
        c.open(*this);
        if (!QTest::qWaitFor([&] { return seen; }, 10000))
            faults << QStringLiteral("never opened");
        current = nullptr;
        watch.stop();
        Main().activateWindow();
        QTest::qWait(50);
        for (QString& fault : faults)
            fault.prepend(QString::fromLatin1(c.name) + QStringLiteral(": "));
        return faults;
    }

    // With ORVEK_SHOTS naming a folder, a picture of the whole screen as it shows Name in
    // the test's language (run under a display with a window manager to look at them).
    void Shot(const QString& name)
    {
        static const QString folder = qEnvironmentVariable("ORVEK_SHOTS");
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return;
        static const char* const languages[] = { "en", "sk", "cs" };
        QTest::qWait(400);
        QString file = QStringLiteral("%1-%2").arg(QLatin1String(languages[GetParam()]), name);
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")), QStringLiteral("_"));
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + file + ".png");
    }

    // A dialog or tool window opens over the window that asked for it, so that the
    // window manager keeps it in front of that window: the modal window that blocks
    // every other (the last of the shown modal windows), else the main window.
    void CheckOpensOver(QWidget& window, QStringList& faults)
    {
        if (window.windowType() == Qt::Window || !window.windowHandle())
            return;
        QList<QWidget*> modal;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &window && w->isVisible() && w->isModal() && w->windowHandle())
                modal << w;
        QWidget* asker = &Main();
        for (QWidget* candidate : modal)
            if (std::none_of(modal.begin(), modal.end(), [&](QWidget* other) {
                    return other->windowHandle()->transientParent() == candidate->windowHandle();
                }))
                asker = candidate;
        const QWindow* over = window.windowHandle()->transientParent();
        if (over != asker->windowHandle())
            faults << QStringLiteral("opens over %1, not over %2, which asked for it")
                          .arg(over ? over->title() : QStringLiteral("no window"), asker->windowTitle());
    }

    // The checks of one window, ending with Escape.
    void Look(QWidget& window, QStringList& faults)
    {
        // A task's window may come and go between the task's steps (a backup in two
        // parts): it is looked at as it is.
        const bool work = current && current->work;
        if (!QTest::qWaitForWindowExposed(&window, work ? 1000 : 5000) && !work)
            faults << QStringLiteral("not exposed");
        QTest::qWait(50); // menus get their keys once their texts are set
        // In front, with the keyboard: a tool window leaves it to the window it serves,
        // a task's window to the task.
        if (!work && window.windowType() != Qt::Tool && !QTest::qWaitForWindowActive(&window, 2000))
            faults << QStringLiteral("not the active window");
        if (current)
            Shot(QString::fromLatin1(current->name));
        CheckFits(window, faults);
        CheckNavigators(window, BrowsesRows(current), faults);
        // A palette stands beside the window whose texts it serves, covering none of it.
        if (Is<TfSetSpecialCharactersVariable>(&window) || Is<TfSetSpecialCharacters>(&window)) {
            const QWidget* served = window.parentWidget() ? window.parentWidget()->window() : nullptr;
            if (served && window.frameGeometry().intersects(served->frameGeometry()))
                faults << QStringLiteral("covers %1").arg(served->windowTitle());
        }
        CheckTexts(window, GetParam(), faults);
        CheckButtonPictures(window, faults);
        // A dialog's title stands whole in its title bar where the dialog may be as wide.
        if (const int titled = TitleBarWidth(window.windowTitle()); qobject_cast<QDialog*>(&window)
            && !window.windowTitle().isEmpty() && window.minimumWidth() != window.maximumWidth()
            && !qobject_cast<QMessageBox*>(&window) && window.width() < std::min(titled, WindowRoom(&window).width()))
            faults << QStringLiteral("title cut: %1 px for %2").arg(window.width()).arg(titled);
        // The report selection offers the outputs side by side: none of them is what
        // Enter should do unasked.
        // A dialog with buttons has one that Enter presses, and so has a browser of stored
        // rows, which only shows them: its Close.
        const bool browser = Is<TfHistory1>(&window) || Is<TfValidationHistory>(&window);
        if (qobject_cast<QDialog*>(&window) && (HasPushButtons(window) || browser) && !ShownDefaultButton(window)
            && !Is<TfOrvekReportSelection>(&window))
            faults << QStringLiteral("no default button");
        const qsizetype asked = Shown().size();
        if (work) {
            QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_Escape);
            QTest::qWait(20);
            if (Shown().size() != asked)
                faults << QStringLiteral("Escape asked: ") + Shown().last();
            if (!window.isVisible())
                faults << QStringLiteral("Escape took it away from its task");
            return;
        }
        // The template window holds the user's work as the main window does: Escape
        // leaves it open, its File menu's Close closes it.
        if (auto* templates = dynamic_cast<TfOrvekDB*>(&window)) {
            QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_Escape);
            QTest::qWait(20);
            if (!window.isVisible())
                faults << QStringLiteral("Escape closed it");
            if (Shown().size() != asked)
                faults << QStringLiteral("Escape asked: ") + Shown().last();
            templates->MenuExit->trigger();
            return;
        }
        // An Escape in a grid's open editor leaves the editor; the next closes.
        for (int escapes = 0; escapes < 2 && window.isVisible(); ++escapes) {
            QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
            const bool inEditor = qobject_cast<QAbstractItemView*>(
                target->parentWidget() ? target->parentWidget()->parentWidget() : nullptr);
            QTest::keyClick(target, Qt::Key_Escape);
            QTest::qWait(20);
            if (!inEditor)
                break;
        }
        if (Shown().size() != asked)
            faults << QStringLiteral("Escape asked: ") + Shown().last();
        if (window.isVisible()) {
            faults << QStringLiteral("Escape left it open");
            window.hide();
        }
    }

    // The cells of the model: the quantity a, its source, its combined uncertainty and
    // that one's sources.
    TCell* QuantityA() { return Main().FRootCell()->Child(0); }
    TCell* SourceOfA() { return QuantityA()->Child(0); }
    TCell* CombinedOfA() { return QuantityA()->Child(1); }
    TCell* EstimateSource() { return CombinedOfA()->Child(0); }
    TCell* ReadingsSource() { return CombinedOfA()->Child(1); }
    TCell* ChartSource() { return CombinedOfA()->Child(2); }
    TCell* SubgroupChartSource() { return CombinedOfA()->Child(3); }

    // The folder the backup of the restore steps goes to.
    QString BackupFolder()
    {
        const QString folder = QDir::tempPath() + QStringLiteral("/every-window-backup/");
        QDir().mkpath(folder);
        return folder;
    }
    // A backup of the database, then its restore, as the administrator runs them.
    void BackUpAndRestore()
    {
        DialogScript& script = DialogScript::Instance();
        script.AnswerFolder(BackupFolder());
        script.AnswerMessage(mrOk); // backed up
        Trigger("aDBBackup");
        script.AnswerFolder(BackupFolder());
        script.AnswerMessage(mrYes); // replace the database?
        script.AnswerMessage(mrYes); // the backup is whole: restore it?
        script.AnswerMessage(mrOk); // restored
        Trigger("aDBRestore");
    }

    void Trigger(const char* action)
    {
        QAction* a = Main().findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }

    int recordId = 0;
    const WindowCase* current = nullptr;
};

void Trigger(EveryWindow& t, const char* action)
{
    t.Trigger(action);
}

// Runs Step on the modal window T as soon as it shows and closes T after it.
template <typename T> void Within(std::function<void(T&)> step)
{
    WhenShown<T>([step](T& window) {
        step(window);
        window.reject();
    });
}

// Waits while the window of type T that Step opened is shown (a window that is not
// modal: the test's look at it closes it).
template <typename T> void WhileShown()
{
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (dynamic_cast<T*>(w) && w->isVisible())
                    return false;
            return true;
        },
        10000));
}

std::function<void(EveryWindow&)> ByAction(const char* action)
{
    return [action](EveryWindow& t) { Trigger(t, action); };
}

// Action of the template window, once its template is shown; a window that is not
// modal is looked at before the template window closes.
std::function<void(EveryWindow&)> FromTemplates(const char* action)
{
    return [action](EveryWindow& t) {
        Within<TfOrvekDB>([action, &t](TfOrvekDB& templates) {
            auto* a = templates.findChild<QAction*>(QString::fromLatin1(action));
            ASSERT_NE(a, nullptr) << action;
            ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentTemplateID > 0 && a->isEnabled(); }, 5000)) << action;
            a->trigger();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->isVisible() && w != &templates && w != &t.Main() && w->windowType() != Qt::ToolTip)
                            return false;
                    return true;
                },
                10000));
        });
        t.Trigger("ActionNewRecFromTemplateTree");
    };
}

const std::vector<WindowCase>& Windows()
{
    static const std::vector<WindowCase> windows = {
        { "settings", Is<TfOrvekVlastnostiBunky>, ByAction("ActionZobrazitVlastnostiBuniek") },
        { "program texts", Is<TfOrvek2>, ByAction("ActionProgramoveStringy") },
        { "report selection", Is<TfOrvekReportSelection>, ByAction("ActionVyberPreReport") },
        { "print preview", Is<TPreviewForm>, ByAction("ActionReportPrintPreview") },
        { "summary of quantities", Is<TfTableQuantites>, ByAction("ActionSuhrnVelicin") },
        { "summary window", Is<TfSummaryDesc>, ByAction("ActionShowHideSummaryWindow") },
        { "help", Is<TfHelp>, ByAction("ActionHelpContents") },
        { "about", Is<TfOrvekAbout>, ByAction("ActionAboutProgram") },
        { "users", Is<TfAdministrator>, ByAction("aZoznamUzivatelov") },
        { "user card", Is<TfInfoUser>,
            [](EveryWindow& t) {
                WhenShown<TfAdministrator>([](TfAdministrator& users) {
                    users.Button_Novy->click();
                    users.reject();
                });
                Trigger(t, "aZoznamUzivatelov");
            } },
        { "login records", Is<TfEvidenciaPrihlasovania>, ByAction("aEvidenciaPrihlasovania") },
        { "history", Is<TfHistory1>, ByAction("aHistory") },
        { "password", Is<TfZmenaHesla>, ByAction("aChangeUserPassword") },
        { "validation", Is<TfValidationHistory>, ByAction("ActionStartValidation") },
        { "record head", Is<TfEditRecordHead>, ByAction("ActionEditRecord") },
        { "search", Is<TfInputSearchString1>, ByAction("ActionSearchMeasurement") },
        { "folder choice", Is<TfListOfFolders>, ByAction("ActionMoveSelectedRecordTo") },
        { "template window", Is<TfOrvekDB>, ByAction("ActionNewRecFromTemplateTree") },
        // What the template window opens opens in front of it.
        { "settings from the template window", Is<TfOrvekVlastnostiBunky>,
            FromTemplates("ActionZobrazitVlastnostiBuniek") },
        { "summary of quantities from the template window", Is<TfTableQuantites>, FromTemplates("ActionSuhrnVelicin") },
        { "report selection from the template window", Is<TfOrvekReportSelection>,
            FromTemplates("ActionVyberPreReport") },
        { "help from the template window", Is<TfHelp>, FromTemplates("ActionHelpContents") },
        { "about from the template window", Is<TfOrvekAbout>, FromTemplates("ActionAboutProgram") },
        { "history of the template", Is<TfHistory1>, FromTemplates("ActionShowHistory") },
        { "head of the template", Is<TfEditRecordHead>, FromTemplates("ActionEditRecord") },
        { "search of templates", Is<TfInputSearchString1>, FromTemplates("ActionSearchTemplates") },
        { "folder choice of templates", Is<TfListOfFolders>, FromTemplates("ActionMoveSelectedRecordTo") },
        { "list of quantities", Is<TfListOfVariablesUnits>,
            [](EveryWindow&) { QuantityUnitList()->MaintainQuantityList(); } },
        // The one-line editor of a new quantity, from the modal list, and its palette.
        { "new quantity", Is<TfEditSpecialString>,
            [](EveryWindow&) {
                Within<TfListOfVariablesUnits>([](TfListOfVariablesUnits& list) { list.SpeedButton4->click(); });
                QuantityUnitList()->MaintainQuantityList();
            } },
        { "special characters of a new quantity", Is<TfSetSpecialCharactersVariable>,
            [](EveryWindow&) {
                Within<TfListOfVariablesUnits>([](TfListOfVariablesUnits& list) {
                    Within<TfEditSpecialString>([](TfEditSpecialString& line) {
                        line.sbSpecial->click();
                        WhileShown<TfSetSpecialCharactersVariable>();
                    });
                    list.SpeedButton4->click();
                });
                QuantityUnitList()->MaintainQuantityList();
            } },
        { "equation dialog", Is<TfOrvek5>, [](EveryWindow& t) { t.DoubleClickCell(t.Main().FRootCell()); } },
        { "quantity dialog", Is<TfOrvek9>, [](EveryWindow& t) { t.DoubleClickCell(t.Main().FRootCell()->Child(0)); } },
        { "source dialog", Is<TfOrvek6>,
            [](EveryWindow& t) { t.DoubleClickCell(t.Main().FRootCell()->Child(0)->Child(0)); } },
        { "chart window of individual values", Is<TChartDetailForm>,
            [](EveryWindow& t) {
                Within<TfOrvek6>([](TfOrvek6& source) { source.ChartShared.SpeedButton_DataToWindow->click(); });
                t.DoubleClickCell(t.ChartSource());
            } },
        { "chart window of subgroups", Is<TChartDetailForm>,
            [](EveryWindow& t) {
                Within<TfOrvek6>([](TfOrvek6& source) { source.ChartShared.SpeedButton_DataToWindow->click(); });
                t.DoubleClickCell(t.SubgroupChartSource());
            } },
        { "chart message", Is<TfOrvekMessage>,
            [](EveryWindow& t) {
                Within<TfOrvek6>([](TfOrvek6& source) {
                    Within<TChartDetailForm>([](TChartDetailForm& chart) {
                        if (!chart.cbAutoShowErrors->isChecked())
                            chart.cbAutoShowErrors->click();
                        chart.SpeedButton_Prepocitat->click();
                        ASSERT_TRUE(chart.Panel_ShowErrorStatistics->isVisible()) << "no point out of control";
                        chart.Panel_ShowErrorStatistics->click();
                    });
                    source.ChartShared.SpeedButton_DataToWindow->click();
                });
                t.DoubleClickCell(t.ChartSource());
            } },
        { "program text editor", Is<TfEditStrings>,
            [](EveryWindow& t) {
                Within<TfOrvek2>([](TfOrvek2& texts) {
                    texts.DBGrid1->setCurrentIndex(texts.DBGrid1->model()->index(0, 0));
                    QTest::keyClick(texts.DBGrid1, Qt::Key_Return);
                });
                t.Trigger("ActionProgramoveStringy");
            } },
        { "uncertainty cell dialog", Is<TfOrvek11>, [](EveryWindow& t) { t.DoubleClickCell(t.CombinedOfA()); } },
        { "rich-text editor", Is<TfRichEdit98Editor>,
            [](EveryWindow& t) {
                Within<TfOrvek9>([](TfOrvek9& quantity) { quantity.Comment->SpeedButton_Editor->click(); });
                t.DoubleClickCell(t.QuantityA());
            } },
        { "find dialog", Is<TEditorFindDialog>,
            [](EveryWindow& t) {
                Within<TfOrvek9>([](TfOrvek9& quantity) {
                    Within<TfRichEdit98Editor>([](TfRichEdit98Editor& editor) {
                        editor.ActionFindText->trigger();
                        WhileShown<TEditorFindDialog>();
                    });
                    quantity.Comment->SpeedButton_Editor->click();
                });
                t.DoubleClickCell(t.QuantityA());
            } },
        { "formatted one-line editor", Is<TfEditSpecialString>,
            [](EveryWindow& t) {
                Within<TfOrvek5>([](TfOrvek5& equation) { equation.SpeedButton_Velicina->click(); });
                t.DoubleClickCell(t.Main().FRootCell());
            } },
        { "special characters", Is<TfSetSpecialCharactersVariable>,
            [](EveryWindow& t) {
                Within<TfOrvek5>([](TfOrvek5& equation) {
                    Within<TfEditSpecialString>([](TfEditSpecialString& line) {
                        line.sbSpecial->click();
                        WhileShown<TfSetSpecialCharactersVariable>();
                    });
                    equation.SpeedButton_Velicina->click();
                });
                t.DoubleClickCell(t.Main().FRootCell());
            } },
        { "special characters of the editor", Is<TfSetSpecialCharactersVariable>,
            [](EveryWindow& t) {
                Within<TfOrvek9>([](TfOrvek9& quantity) {
                    Within<TfRichEdit98Editor>([](TfRichEdit98Editor& editor) {
                        editor.ToolButtonSpecialCharacters->click();
                        WhileShown<TfSetSpecialCharactersVariable>();
                    });
                    quantity.Comment->SpeedButton_Editor->click();
                });
                t.DoubleClickCell(t.QuantityA());
            } },
        // In the template window: a record's equation keeps its quantities.
        { "new symbol", Is<TfRenameVar>,
            [](EveryWindow& t) {
                Within<TfOrvekDB>([](TfOrvekDB& templates) {
                    Within<TfOrvek5>([](TfOrvek5& equation) {
                        equation.Edit_SymbolVeliciny->setText(QStringLiteral("y"));
                        equation.RichEdit_PravaStranaRovnice->setFocus();
                        QTest::keyClicks(equation.RichEdit_PravaStranaRovnice, QStringLiteral("a+b"));
                        equation.SpeedButton_StartAnalyzyRovnice->click();
                        QTableWidget* symbols = equation.StringGrid_ZoznamVelicin_v_Rovnici;
                        ASSERT_TRUE(QTest::qWaitFor([&] { return symbols->rowCount() == 2; }, 5000));
                        QTest::mouseClick(symbols->viewport(), Qt::LeftButton, {},
                            symbols->visualRect(symbols->model()->index(0, 0)).center());
                        ASSERT_TRUE(QTest::qWaitFor([&] { return equation.Button_RenameVariable->isVisible(); }, 5000));
                        equation.Button_RenameVariable->click();
                        DialogScript::Instance().AnswerMessage(mrYes); // discard the new equation?
                    });
                    templates.ActionNewRecFromNewTree->trigger();
                });
                t.Trigger("ActionNewRecFromTemplateTree");
            } },
        { "condition editor", Is<TfEditUncertaintyContition>,
            [](EveryWindow& t) {
                Within<TfOrvek6>([](TfOrvek6& source) { source.Page1.SpeedButton_EditConditions->click(); });
                t.DoubleClickCell(t.EstimateSource());
            } },
        { "readings paste", Is<TfImportList>,
            [](EveryWindow& t) {
                QApplication::clipboard()->setText(QStringLiteral("1.5\t2.5\n1.6\t2.6\n1.7\t2.7\n"));
                Within<TfOrvek6>([](TfOrvek6& source) { source.Page3.SpeedButton_Paste_VlastneMeranie_3->click(); });
                t.DoubleClickCell(t.ReadingsSource());
            } },
        { "go to page", Is<TGoPageForm>,
            [](EveryWindow& t) {
                Within<TPreviewForm>([](TPreviewForm& preview) {
                    ASSERT_TRUE(preview.PageNumSpeed->isEnabled()) << "one page only";
                    preview.PageNumSpeed->click();
                });
                t.Trigger("ActionReportPrintPreview");
            } },
        // The program builds the page setup hidden, to read the saved page layout: it is
        // shown here only so that its texts are looked at too.
        { "page setup", Is<TPageSetupForm>,
            [](EveryWindow& t) {
                TPageSetupForm form(MainPreviewPrinter, &t.Main());
                form.exec();
            } },
        { "message box", Is<QMessageBox>,
            [](EveryWindow& t) {
                const RealDialogs real(RealDialogs::Messages);
                t.Trigger("aOdhlasenieUzivatela");
            } },
        { "folder chooser", Is<TfDirectorySelect>,
            [](EveryWindow& t) {
                const RealDialogs real(RealDialogs::Folders);
                t.Trigger("aDBBackup");
            } },
        { "new folder name", Is<TfEditString>,
            [](EveryWindow& t) {
                const RealDialogs real(RealDialogs::Folders);
                Within<TfDirectorySelect>([](TfDirectorySelect& folders) { folders.SpeedButton2->click(); });
                t.Trigger("aDBBackup");
            } },
        { "table control", Is<TfDBControlWindowStatus>, [](EveryWindow& t) { t.BackUpAndRestore(); }, true },
        { "batch progress", Is<TfMessageWindow>, [](EveryWindow& t) { t.BackUpAndRestore(); }, true },
        { "wait window", Is<TfWait>, [](EveryWindow& t) { t.BackUpAndRestore(); }, true },
        // Last: Escape leaves nobody logged in.
        { "login", Is<TfPrihlasenieDoProgramu>,
            [](EveryWindow& t) {
                DialogScript::Instance().AnswerMessage(mrYes); // log the user out?
                t.Trigger("aLogInNewUser");
            } },
    };
    return windows;
}

TEST_P(EveryWindow, EachWindowFitsShowsItsLanguageWholeAndClosesWithEscape)
{
    if (const QString why = test::WhyNotTheProgramsScreen(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    StartInLanguage();
    Shot(QStringLiteral("main window"));
    QStringList faults;
    CheckFits(Main(), faults);
    CheckNavigators(Main(), true, faults);
    CheckTexts(Main(), GetParam(), faults);
    for (QString& fault : faults)
        fault.prepend(QStringLiteral("main window: "));
    for (const WindowCase& c : Windows()) {
        faults << Visit(c);
        if (HasFatalFailure())
            break;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_P(EveryWindow, EveryMenuItemHasAnAccessKeyUniqueInItsMenu)
{
    StartInLanguage();
    // In the language the program started in, and after switching to each other one.
    for (int language : { GetParam(), (GetParam() + 1) % 3, (GetParam() + 2) % 3, GetParam() }) {
        SwitchTo(language);
        QTest::qWait(50);
        QStringList faults;
        for (QWidget* widget : QApplication::allWidgets())
            if (qobject_cast<QMenu*>(widget) || qobject_cast<QMenuBar*>(widget))
                CheckMenuKeys(*widget,
                    widget->window()->objectName() + QLatin1Char('/') + widget->objectName() + QLatin1Char(' ')
                        + (qobject_cast<QMenu*>(widget) ? WithoutAccessKey(static_cast<QMenu*>(widget)->title())
                                                        : QString()),
                    faults);
        EXPECT_TRUE(faults.isEmpty()) << "language " << language << ":\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryWindow, ::testing::Values(0, 1, 2), test::LanguageName);

} // namespace
