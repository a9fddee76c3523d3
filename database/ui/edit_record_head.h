#pragma once
// The record-head dialog: the date (shown, not editable), who filled the record in, its
// sample ID and its name. The calling window fills the edits, shows the dialog modally
// and reads them back after OK; OK needs a name or a sample ID, and texts the database
// can store (the edits take at most the declared sizes of the columns they feed; a text
// holding NUL is refused with the dialog kept open).

#include <QDialog>
#include <QList>
#include <QString>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvek {

class TfEditRecordHead : public QDialog {
    Q_OBJECT
public:
    explicit TfEditRecordHead(QWidget* parent = nullptr);

    QDateEdit* Edit_Datum = nullptr;
    QLineEdit* Edit_Vytvoril = nullptr;
    QLineEdit* Edit_SampleID = nullptr; // TreeDB.SampleID
    QLineEdit* Edit_NazovMerania = nullptr; // TreeDB.NazovMerania, or TemplateDB.TemplateName
    QLabel* Label_Datum = nullptr;
    QLabel* Label_Meral = nullptr;
    QLabel* Label_SampleID = nullptr;
    QLabel* Label_Nazov = nullptr;
    QPushButton* Button1 = nullptr; // Cancel
    QPushButton* Button2 = nullptr; // OK

    // The head of a template instead of a record: the name is the template's, and the
    // creator field (when edited) its CreatedBy. Call it before the edits are filled.
    void ForTemplate();

    void FormActivate();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The column each edit feeds: table, column.
    struct Target {
        QLineEdit* edit;
        QString table, column;
    };
    QList<Target> targets_;
    // Edit takes at most the declared size of Table.Column, or KnownSize where the
    // database tells none.
    void Limit(QLineEdit* edit, const QString& table, const QString& column, int knownSize);
};

inline TfEditRecordHead* fEditRecordHead = nullptr;

} // namespace orvek
