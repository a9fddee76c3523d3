#pragma once
// The messages of a lab's server database that cannot be used: they name the server
// and the cause in the user's language, followed by the server's (or the client
// library's) own words, and say how to go on. The program never falls back to another
// database.

#include <QString>

namespace orvek {

// Location as written, less a password it holds (a server location that holds one does
// not parse, and the password is shown nowhere).
QString WithoutPassword(const QString& location);

// The server of a location as messages name it ("role@host:port/database"); the
// location itself, without a password it holds, when it names no server.
QString ServerLabel(const QString& location);

// Why Location cannot be the records database at all, in the user's language: an
// address that names no server database (the address without a password, and what is
// wrong with it) or a folder not given with its whole path; empty for a location the
// program can try to open.
QString LocationRefusalText(const QString& location);
// The refusal of Address as an address that names no server database: the address
// without a password, and what is wrong with it where the parser can tell.
QString AddressRefusalText(const QString& address);

// The message of a server database at Location that did not open with Error: which
// server, what the fault is, that the program starts on no other database, and Error.
// A location refused as it is (LocationRefusalText) is the fault itself: the message
// names it (without a password) and says what is wrong with it.
QString ServerOpenFailureText(const QString& location, const QString& error);

// The reason shown under a failed store: for a lost connection to the server of
// Location, that nothing was stored and how to go on, with Error (the outage counts as
// told); for a store that waited too long for another workstation, that the database
// stayed busy (the same on both engines); any other Error as it is.
QString StoreFailureReason(const QString& location, const QString& error);

// The reason shown under another read or write that failed with Error: for an outage
// of the server of Location, which server and why, that the windows keep what they
// show and that the program connects again at the next action (the outage counts as
// told); for a wait too long for another workstation, that the database stayed busy;
// empty for any other Error.
QString ServerFaultReason(const QString& location, const QString& error);

// Tells the user of an outage of the server of Location that no message named yet
// (Lost), or that the server answers again after an outage the user was told of
// (Announced). Shown from the event loop, after whatever failed has ended.
void ShowServerOutageNotice(const QString& location, bool lost, bool announced);

} // namespace orvek
