#pragma once
// The database tests run on both engines: on the embedded SQLite file of a folder, and,
// under the ctest label "postgresql", on a throwaway PostgreSQL cluster that the
// fixture test postgresql_cluster_start starts for the run (tests/support/
// postgres_cluster.sh). Such a run names the file that holds the cluster's location in
// ORVEK_TEST_POSTGRES_FILE; a test that cannot reach the cluster fails with the reason.

#include <QString>

namespace orvek::test {

// True when this test program runs against the PostgreSQL cluster.
bool OnPostgres();

// A new database on the cluster for one test: its location
// (postgresql://127.0.0.1:port/name?user=orvek). Filled, it holds the tables and rows of
// EmptyDatabase/ as the data module copies them onto a lab's new server database (made
// once per cluster and copied from then on); otherwise it is empty. Empty, with Error,
// when the cluster cannot be reached.
QString CreateServerDatabase(QString* error, bool filled = false);
// Drops the database of Location (connections to it included).
void DropServerDatabase(const QString& location);
// Runs Sql on the cluster's maintenance database as its superuser; False with Error.
bool ExecOnCluster(const QString& sql, QString* error = nullptr);
// Location with the role Role in place of its own.
QString WithRole(const QString& location, const QString& role);

// The shared database of a test, as a first start finds it: on the cluster a filled
// server database (DatabaseDir names it and ServerDatabase receives its location, for
// DropServerDatabase), otherwise a copy of the empty database file in DatabaseDir.
bool PrepareSharedDatabase(QString& serverDatabase, QString* error);

} // namespace orvek::test
