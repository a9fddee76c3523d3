#pragma once
// The self-validation: the demonstration model recalculated in a tree without a window,
// five of its results compared with stored references, the run appended to the
// scrambled validation log "val.ref" (ValidationLogPath) and reported as mark-up.
// The caller stops the main window's timer for the run and starts it again.

#include <QString>

namespace orvek {

// The file name of the validation log.
inline constexpr const char* kValidationLogFile = "val.ref";
// Where the validation log is kept: in the database folder DatabaseDir, beside the
// database its workstations share. A server database has no folder: a workstation on a
// server keeps its log in its own data folder (UserDataDir), beside the program whose
// runs it records, while the runs' results go to the server's validation history.
QString ValidationLogPath();

// True when the demonstration model could be evaluated and the log written. ResultText
// becomes text 897 when all five results match their references, else text 898; the
// mark-up report is appended to Report. The model evaluates with two significant digits
// and derivative mode 0, the settings its references belong to; the user's settings are
// back on every exit.
bool SelfValidation(QString& ResultText, QString& Report);

// A result text as compared: cut after the fifth digit that follows its first decimal
// separator (Separator); a text without it keeps its first five characters.
QString CutResultText(const QString& text, QChar separator);
// Degrees of freedom as compared: cut before the first separator; a text without it
// stays whole.
QString CutDegreesOfFreedomText(const QString& text, QChar separator);

// The demonstration model's file in the current language (Slovak for LanguageID 1,
// English otherwise).
QString DemonstrationModelFile();

} // namespace orvek
