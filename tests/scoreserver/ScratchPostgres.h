#pragma once
// A real PostgreSQL for the score server's tests, started once per test
// process in its scratch folder (server/pg-scratch.sh does the
// work) and stopped when the process ends. Each test takes a database of its
// own from it, so tests never see each other's rows.

#include <string>

namespace testsupport {

class ScratchPostgres final {
public:
    static ScratchPostgres& shared();
    ~ScratchPostgres();
    ScratchPostgres(const ScratchPostgres&) = delete;
    ScratchPostgres& operator=(const ScratchPostgres&) = delete;

    // False, with the reason, where PostgreSQL is not installed or would not start.
    bool available() const { return !_base.empty(); }
    const std::string& reason() const { return _reason; }
    // Under CI=true a missing PostgreSQL is a failure, not a skip.
    static bool required();

    // The address of a new, empty database called `name` (dropped first when it exists).
    std::string freshDatabase(const std::string& name);
    // Drops every open connection: the server sees its database go away and come back.
    bool restart();
    bool stop();
    bool start();
    // SIGSTOP of the postmaster and its children: a database that takes
    // connections and statements and never answers. thaw() undoes it; so do the
    // Frozen guard below, the end of the test process and stop().
    bool freeze();
    bool thaw();
    // Closes every connection the score server holds, as an administrator would.
    int dropServerConnections();

private:
    ScratchPostgres();
    bool run(const std::string& command, std::string* out);

    std::string _dir;
    std::string _base;  // the address of the "postgres" database
    std::string _reason;
};

// Freezes the database for as long as it lives, and thaws it however the test ends.
class Frozen final {
public:
    explicit Frozen(ScratchPostgres& pg) : _pg(pg), _frozen(pg.freeze()) {}
    ~Frozen() { thaw(); }
    Frozen(const Frozen&) = delete;
    Frozen& operator=(const Frozen&) = delete;
    bool frozen() const { return _frozen; }
    void thaw() {
        if (_frozen) {
            _pg.thaw();
            _frozen = false;
        }
    }

private:
    ScratchPostgres& _pg;
    bool _frozen;
};

}  // namespace testsupport

// The first line of a test that needs PostgreSQL.
#define REQUIRE_POSTGRES()                                                                        \
    do {                                                                                          \
        auto& pg_ = testsupport::ScratchPostgres::shared();                                       \
        if (!pg_.available()) {                                                                   \
            if (testsupport::ScratchPostgres::required()) {                                       \
                FAIL() << "PostgreSQL is needed under CI=true: " << pg_.reason();                 \
            }                                                                                     \
            GTEST_SKIP() << "PostgreSQL tests skipped: " << pg_.reason();                         \
        }                                                                                         \
    } while (false)
