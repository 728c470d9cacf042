#pragma once
// The database layout and its migrations.
#include <vector>

#include "server/db.h"

namespace tolva::server {

/// One step of the layout: a script that takes the database from version - 1 to version.
struct Migration {
  int version;
  Sql script;
};

/// Every migration of this program, oldest first: the server's own and those each feature declares with its
/// routes (`Routes::Migration`), gathered once by `OrderMigrations`.
const std::vector<Migration>& Migrations();

/// The steps by version, which must run from 1 without a gap. Throws std::logic_error naming a version declared
/// twice or missing.
std::vector<Migration> OrderMigrations(std::vector<Migration> steps);

/// The version recorded in the database; 0 for a new file.
int SchemaVersion(Db& db);

/// Applies the missing migrations of `steps` in order, each in its own transaction with the version it reaches.
/// Throws DbError for a database newer than the program, or when a step fails (that step is rolled back).
void Migrate(Db& db, const std::vector<Migration>& steps = Migrations());

}  // namespace tolva::server
