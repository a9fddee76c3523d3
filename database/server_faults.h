#pragma once
// The messages of a lab's server database that cannot be used: they name the server
// and the cause in the user's language, followed by the server's (or the client
// library's) own words, and say how to go on. The program never falls back to another
// database.

#include <QString>

namespace orvek {

// The server of a location as messages name it ("role@host:port/database"); the
// location itself when it names no server.
QString ServerLabel(const QString& location);

// The message of a server database at Location that did not open with Error: which
// server, what the fault is, that the program starts on no other database, and Error.
QString ServerOpenFailureText(const QString& location, const QString& error);

// The reason shown under a failed store: for a lost connection to the server of
// Location, that nothing was stored and how to go on, with Error; any other Error as
// it is.
QString StoreFailureReason(const QString& location, const QString& error);

} // namespace orvek
