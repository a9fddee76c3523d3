#pragma once
// The database tests run on both engines: on the embedded SQLite file of a folder, and,
// under the ctest label "postgresql", on a throwaway PostgreSQL cluster that the
// fixture test postgresql_cluster_start starts for the run (tests/support/
// postgres_cluster.sh). Such a run names the file that holds the cluster's location in
// ORVEK_TEST_POSTGRES_FILE; a test that cannot reach the cluster fails with the reason.
// The program runs there as a lab runs it: under a role that is no superuser (kLabRole),
// on databases its administrator made for that role, which (once the program's tables
// are in them) also hold tables of another program (kOtherRole).

#include <QString>

namespace orvek::test {

// True when this test program runs against the PostgreSQL cluster.
bool OnPostgres();

// The lab's role, under which the program and the tests' own connections run, and the
// role of another program that shares the lab's databases.
inline constexpr const char* kLabRole = "orvek";
inline constexpr const char* kOtherRole = "orvek_other";

// A new database on the cluster for one test, owned by the lab's role: its location
// (postgresql://127.0.0.1:port/name?user=orvek). Filled, it holds the tables and rows of
// EmptyDatabase/ as the data module copies them onto a lab's new server database, and
// beside them the tables of another program (AddOtherProgramsTables; made once per
// cluster and copied from then on); otherwise it is empty. Empty, with Error, when the
// cluster cannot be reached.
QString CreateServerDatabase(QString* error, bool filled = false);
// Drops the database of Location (connections to it included).
void DropServerDatabase(const QString& location);
// Runs Sql on the cluster's maintenance database as its superuser; False with Error.
bool ExecOnCluster(const QString& sql, QString* error = nullptr);

// Another program's tables, made in the database of AdminLocation by the cluster's
// superuser, with names that the program's own also use in other cases: "Count"
// (columns id, "Counter", "ID"; owned by kOtherRole, which alone reads and writes it),
// counter (id, treedb, tablename; owned by the lab's role and written by kOtherRole),
// and logs, history, measureid7 and "MeasureID7" (id, msg; owned by kOtherRole: the
// program's Logs and History in lower case, and the folder table of a group the
// program does not have), each with rows.
bool AddOtherProgramsTables(const QString& adminLocation, QString* error);
// What the other program's tables of the database of Location are, as its superuser
// reads them: their columns, owners, rights, triggers and indexes, then their rows. Empty,
// with Error, when they cannot be read.
QString OtherProgramsTables(const QString& location, QString* error);
// The first column of the rows Sql answers on the database of Location, read through a
// plain connection of the test (none of the program's: it neither spells the
// program's names nor counts as the program reaching the server). Names in Sql are
// written as the server keeps them ("TreeDB" in quotes).
QStringList QueryServer(const QString& location, const QString& sql);
// The other program writes its tables in the database of Location under its own role:
// rows ID added to both, one changed, one deleted.
bool WriteAsOtherProgram(const QString& location, int id, QString* error);
// Location with the role Role in place of its own.
QString WithRole(const QString& location, const QString& role);

// A cluster of one test's own (tests/support/postgres_cluster.sh), which the test may
// stop and start again, a server that goes away and comes back, without touching the
// cluster the other tests share. Location names its empty database orvek_lab, owned by
// the lab's role. Stopped and removed with the object.
class PrivateCluster {
public:
    PrivateCluster();
    ~PrivateCluster();
    PrivateCluster(const PrivateCluster&) = delete;
    PrivateCluster& operator=(const PrivateCluster&) = delete;
    // Empty when the cluster did not start; Error says why.
    QString Location() const { return location_; }
    QString Error() const { return error_; }
    // Stops the server (its connections end) and starts it again on the same port.
    bool Halt();
    bool Resume();
    // Turns TLS on with a certificate of the cluster's own (CertificateFile, which also
    // signs it) and refuses the lab's role every connection without it.
    bool RequireTls();
    QString CertificateFile() const { return dir_ + QStringLiteral("/data/server.crt"); }
    // The server's log (its statements, when the test has it log them).
    QString LogFile() const { return dir_ + QStringLiteral("/server.log"); }

private:
    bool Run(const QString& action);
    QString dir_, location_, error_;
};

// The shared database of a test, as a first start finds it: on the cluster a filled
// server database (DatabaseDir names it and ServerDatabase receives its location, for
// DropServerDatabase), otherwise a copy of the empty database file in DatabaseDir.
bool PrepareSharedDatabase(QString& serverDatabase, QString* error);

} // namespace orvek::test
