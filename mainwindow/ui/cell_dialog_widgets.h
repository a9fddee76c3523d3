#pragma once
// Controls the equation, quantity and uncertainty cell dialogs build alike: the panels
// holding the formatted name and unit boxes, those boxes, and the background colour
// that tells a read-only or disabled field from an editable one, and the modal run that
// keeps a text no database can store from leaving the dialog.

class QDialog;
class QWidget;

namespace orvek {

class TEditText98;

// The background of a grid cell that a template fixes ($BBGGRR, olive).
inline constexpr unsigned kFixedGround = 0x00A4A4;

// A panel for a formatted box, at least 160 pixels wide.
QWidget* FormattedPanel(QWidget* parent, const char* name);
// A one-line formatted text box (8 point) on Panel, owned by Owner, Height pixels high.
TEditText98* FormattedBox(QWidget* owner, QWidget* panel, const char* name, int height);
// The field's background: grey while it is read-only (or disabled), white otherwise.
void ColourByReadOnly(QWidget* edit, bool readOnly);
void ColourByEnabled(QWidget* widget, bool enabled);

// The first editable field of Dialog (a line, a text box or a grid cell) whose text holds
// the character NUL, or null. A pasted NUL is invisible, and no database keeps it.
QWidget* FieldHoldingNul(QDialog& dialog);

// Runs Dialog modally and gives exec's result. An OK while an editable field holds NUL
// is refused: the field is named in the program's language (text 24701), and the dialog
// opens again with everything as it was typed and the keyboard in that field.
int ExecRefusingNul(QDialog& dialog);

} // namespace orvek
