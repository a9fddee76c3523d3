#pragma once
// The tables of the items the database windows list, and how a template's tree becomes
// the text stored in its row.

#include <QString>

namespace orvek {

class TCell;

inline const QString kTreeTable = QStringLiteral("TreeDB");
inline const QString kTemplateTable = QStringLiteral("TemplateDB");

// Every serialisation and load of a template keeps comments and values, without asking.
void SetSerialisationSwitches();
// The diagram text of Root as a template's row stores it (the switches set first).
QString StoredText(TCell& root);

} // namespace orvek
