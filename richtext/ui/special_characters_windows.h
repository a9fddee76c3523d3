#pragma once
// The floating tool windows of special characters: rows of flat buttons bound to the
// special-edit actions. Esc hides them. Closing the box's window with its close box
// stops it serving any editor and discards it.

#include <QDialog>
#include <QPointer>

namespace orvek {

class TSpecialEditTarget;

class TfSetSpecialCharactersVariable : public QDialog {
    Q_OBJECT
public:
    explicit TfSetSpecialCharactersVariable(QWidget* owner = nullptr);

    // The editor whose requests the window's buttons raise, and the field it edits: the
    // editor receives them whenever the window is shown, and again whenever the field
    // gets the keyboard while the window shows, so that the buttons always write into
    // the field that last had the keyboard. The editor outlives the window.
    void Serve(TSpecialEditTarget* target, QWidget* field);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyCaption();

    TSpecialEditTarget* target_ = nullptr;
    QPointer<QWidget> field_;
};

class TfSetSpecialCharacters : public QDialog {
    Q_OBJECT
public:
    explicit TfSetSpecialCharacters(QWidget* owner = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

inline TfSetSpecialCharactersVariable* fSetSpecialCharactersVariable = nullptr;
inline TfSetSpecialCharacters* fSetSpecialCharacters = nullptr;

} // namespace orvek
