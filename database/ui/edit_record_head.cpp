/*
 * Builds the record-head dialog: four labelled edits in a grid above OK and Cancel, each text edit
 * kept to one line and the name and sample ID capped in length by Limit. Limit records in targets_
 * which table column each edit feeds. Button2Click checks every visible target's text against its
 * column before it accepts, and then demands a name or a sample ID. FormActivate runs on each show
 * and sets the texts and the focus. ForTemplate points the name and creator edits at the template
 * table's columns instead.
 */
#include "database/ui/edit_record_head.h"

#include "core/dates.h"
#include "core/string_table.h"
#include "database/field_limits.h"
#include "database/ui/one_line_edit.h"
#include "platform/dialogs.h"
#include "platform/ui/access_keys.h"
#include "platform/ui/dialog_buttons.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvek {

namespace {

// The sizes of the fields where no database tells them (the schema's sizes go first).
constexpr int kSampleIdLength = 30;
// Also caps the template's name and its creator in ForTemplate.
constexpr int kNameLength = 100;

} // namespace

TfEditRecordHead::TfEditRecordHead(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fEditRecordHead"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Runs before ShortDateFormat is read for the date edit below.
    InitDateFormats();
    Edit_Datum = new QDateEdit(this);
    Edit_Datum->setObjectName(QStringLiteral("Edit_Datum"));
    Edit_Datum->setDisplayFormat(ShortDateFormat);
    Edit_Datum->setEnabled(false);
    Edit_Vytvoril = new QLineEdit(this);
    Edit_Vytvoril->setObjectName(QStringLiteral("Edit_Vytvoril"));
    Edit_SampleID = new QLineEdit(this);
    Edit_SampleID->setObjectName(QStringLiteral("Edit_SampleID"));
    Edit_NazovMerania = new QLineEdit(this);
    Edit_NazovMerania->setObjectName(QStringLiteral("Edit_NazovMerania"));
    // The creator edit gets no target here, so on a record Button2Click never checks its text;
    // only ForTemplate gives it one.
    Limit(Edit_SampleID, QStringLiteral("TreeDB"), QStringLiteral("SampleID"), kSampleIdLength);
    Limit(Edit_NazovMerania, QStringLiteral("TreeDB"), QStringLiteral("NazovMerania"), kNameLength);
    Edit_NazovMerania->setMinimumWidth(360);
    for (QLineEdit* edit : { Edit_Vytvoril, Edit_SampleID, Edit_NazovMerania })
        KeepOneLine(edit);
    Label_Datum = new QLabel(this);
    Label_Meral = new QLabel(this);
    Label_SampleID = new QLabel(this);
    Label_Nazov = new QLabel(this);
    // Each label's access key moves the focus to its edit.
    Label_Datum->setBuddy(Edit_Datum);
    Label_Meral->setBuddy(Edit_Vytvoril);
    Label_SampleID->setBuddy(Edit_SampleID);
    Label_Nazov->setBuddy(Edit_NazovMerania);

    auto* grid = new QGridLayout;
    grid->addWidget(Label_Datum, 0, 0);
    grid->addWidget(Edit_Datum, 0, 1, Qt::AlignLeft);
    grid->addWidget(Label_Meral, 1, 0);
    grid->addWidget(Edit_Vytvoril, 1, 1);
    grid->addWidget(Label_SampleID, 2, 0);
    grid->addWidget(Edit_SampleID, 2, 1);
    grid->addWidget(Label_Nazov, 3, 0);
    grid->addWidget(Edit_NazovMerania, 3, 1);
    grid->setColumnStretch(1, 1);

    // Creates Button2 (OK) and Button1 (Cancel) into the members, which stay null until this call.
    QDialogButtonBox* buttons = OkCancelButtons(this, Button2, "Button2", Button1, "Button1");
    Button2->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button2, &QPushButton::clicked, this, &TfEditRecordHead::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

void TfEditRecordHead::Limit(QLineEdit* edit, const QString& table, const QString& column, int knownSize)
{
    // A second Limit for the same edit replaces its target, so after ForTemplate the name is
    // checked only against TemplateDB.TemplateName, not also against TreeDB.NazovMerania.
    targets_.removeIf([edit](const Target& target) { return target.edit == edit; });
    targets_.append({ edit, table, column });
    const int size = FieldSize(table, column);
    // A declared size above 0 wins; otherwise KnownSize applies, e.g. SampleID takes 30 when
    // FieldSize gives 0.
    edit->setMaxLength(size > 0 ? size : knownSize);
}

void TfEditRecordHead::ForTemplate()
{
    Limit(Edit_NazovMerania, QStringLiteral("TemplateDB"), QStringLiteral("TemplateName"), kNameLength);
    Limit(Edit_Vytvoril, QStringLiteral("TemplateDB"), QStringLiteral("CreatedBy"), kNameLength);
}

void TfEditRecordHead::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The texts are read from the string table after the base show, on every showing.
    FormActivate();
}

void TfEditRecordHead::FormActivate()
{
    Label_Datum->setText(GetString(358));
    Label_Meral->setText(GetString(766));
    Label_SampleID->setText(GetString(765));
    Button1->setText(GetString(4));
    if (Edit_NazovMerania->isEnabled())
        Edit_NazovMerania->setFocus();
}

void TfEditRecordHead::Button2Click()
{
    // A text the database cannot store is said here, the dialog staying open with it.
    const QHash<QLineEdit*, QLabel*> labels { { Edit_Vytvoril, Label_Meral }, { Edit_SampleID, Label_SampleID },
        { Edit_NazovMerania, Label_Nazov } };
    // The order is SampleID then name, or after ForTemplate SampleID, name, creator; the first
    // failing edit gets the message and the focus.
    for (const Target& target : std::as_const(targets_)) {
        if (target.edit->isHidden())
            continue;
        const QString problem = FieldTextProblem(
            target.table, target.column, target.edit->text(), FieldLabelName(labels.value(target.edit)->text()));
        if (!problem.isEmpty()) {
            MessageDlg(problem, TMsgDlgType::mtError, mbRetry);
            target.edit->setFocus();
            return;
        }
    }
    // Text made only of spaces counts as empty; either field alone is enough.
    if (!Edit_NazovMerania->text().trimmed().isEmpty() || !Edit_SampleID->text().trimmed().isEmpty()) {
        accept();
        return;
    }
    // The access-key markers are taken out of the label texts before they are put into the
    // message.
    MessageDlg(GetString(763, { WithoutAccessKey(Label_Nazov->text()), WithoutAccessKey(Label_SampleID->text()) }),
        TMsgDlgType::mtError, mbRetry);
    Edit_NazovMerania->setFocus();
}

} // namespace orvek
