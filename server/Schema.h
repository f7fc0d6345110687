#pragma once
// The score table's shape, as a list of numbered steps that each store
// applies in order, once, to a database that has not had them yet. A new
// column or index is one more step at the end of the list, never an edit of
// an earlier one: a database made by an older server is brought up to date by
// the steps it lacks, and one made by this server is left alone.
//
// Each store keeps the number of the last step it applied inside the
// database itself (SQLite's user_version, a small table in PostgreSQL) and
// applies the missing steps under a lock that every instance sharing the
// database takes, so instances that start together never race each other.

#include <span>

namespace scoreserver {

struct SchemaStep {
    int version;
    const char* what;
    // The statements for each engine; several, separated by ";", run in one transaction.
    const char* sqlite;
    const char* postgres;
};

// Names compare byte by byte in both engines (PostgreSQL's "C" collation), and
// the ranking index is in the page's order and holds every column a page reads,
// so a page at any depth is read off the index and never sorted.
inline constexpr SchemaStep SCHEMA_STEPS[] = {
    {1, "the score table and its ranking index",
     "CREATE TABLE IF NOT EXISTS scores ("
     "  name TEXT PRIMARY KEY NOT NULL,"
     "  score INTEGER NOT NULL,"
     "  submitted INTEGER NOT NULL);"
     "CREATE INDEX IF NOT EXISTS scores_rank ON scores(score DESC, submitted ASC, name ASC);",
     "CREATE TABLE IF NOT EXISTS scores ("
     "  name TEXT COLLATE \"C\" PRIMARY KEY NOT NULL,"
     "  score INTEGER NOT NULL,"
     "  submitted BIGINT NOT NULL)"
     "  WITH (autovacuum_vacuum_insert_scale_factor = 0.02, autovacuum_vacuum_scale_factor = 0.02);"
     "CREATE INDEX IF NOT EXISTS scores_rank ON scores (score DESC, submitted ASC, name ASC);"},
    // Whether the score's replay proved it: 0 for every score kept before replays were checked.
    // Pages do not read it, so the ranking index stays as it is.
    {2, "a column for whether a replay proved the score",
     "ALTER TABLE scores ADD COLUMN verified INTEGER NOT NULL DEFAULT 0;",
     "ALTER TABLE scores ADD COLUMN IF NOT EXISTS verified SMALLINT NOT NULL DEFAULT 0"},
};

inline std::span<const SchemaStep> schemaSteps() {
    return SCHEMA_STEPS;
}

}  // namespace scoreserver
