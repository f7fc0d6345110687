#include "scoreserver/ScratchPostgres.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

namespace testsupport {

namespace {

std::string scratchFolder() {
    // The process id is appended straight after "pg-", so TEST_TMPDIR has to end with a slash, as
    // the test main sets it.
    const char* base = std::getenv("TEST_TMPDIR");
    std::string dir = base != nullptr ? base : "/tmp/";
    return dir + "pg-" + std::to_string(::getpid());
}

// The address of another database on the same server.
std::string withDatabase(const std::string& base, const std::string& name) {
    const std::size_t slash = base.find("@/");
    const std::size_t query = base.find('?');
    return base.substr(0, slash + 2) + name + base.substr(query);
}

}  // namespace

namespace {

// Stays null until shared() is first called, so a run without PostgreSQL tests does not start a
// server just to stop it.
ScratchPostgres* g_started = nullptr;

// The database goes before the test process clears its scratch folder, which holds it.
class StopPostgres final : public ::testing::Environment {
public:
    void TearDown() override {
        if (g_started != nullptr) {
            g_started->thaw();
            g_started->stop();
        }
    }
};
[[maybe_unused]] const ::testing::Environment* const g_stopper = ::testing::AddGlobalTestEnvironment(new StopPostgres);  // gtest owns it

}  // namespace

ScratchPostgres& ScratchPostgres::shared() {
    // Built once, on first use. A failed start is not tried again: available() stays false for the
    // rest of the process.
    static ScratchPostgres instance;
    g_started = &instance;
    return instance;
}

bool ScratchPostgres::required() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

ScratchPostgres::ScratchPostgres() : _dir(scratchFolder()) {
    std::string out;
    std::filesystem::remove_all(_dir);
    if (!run("start '" + _dir + "' --fast --owner " + std::to_string(::getpid()), &out)) {
        _reason = out.empty() ? "the scratch PostgreSQL did not start" : out;
        return;
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) {
        out.pop_back();
    }
    _base = out;
}

ScratchPostgres::~ScratchPostgres() {
    if (!_dir.empty()) {
        thaw();
        run("stop '" + _dir + "'", nullptr);
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
}

bool ScratchPostgres::run(const std::string& command, std::string* out) {
    // stderr joins stdout, so a refusal's reason reaches the skip line.
    const std::string line = std::string(SB_PG_SCRATCH) + " " + command + " 2>&1";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    std::string text;
    char buffer[512];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        text.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    if (out != nullptr) {
        *out = text;
    }
    return status == 0;
}

std::string ScratchPostgres::freshDatabase(const std::string& name) {
    PGconn* c = PQconnectdb(_base.c_str());
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    if (PQstatus(c) == CONNECTION_OK) {
        // Two separate calls, because PostgreSQL refuses both statements inside a transaction and
        // one multi-statement PQexec would run as one. FORCE ends sessions still open on the old
        // database, which would otherwise block the drop. The name goes in unquoted, so it must be
        // a plain lower-case identifier.
        PQclear(PQexec(c, ("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)").c_str()));
        PQclear(PQexec(c, ("CREATE DATABASE " + name).c_str()));
    }
    PQfinish(c);
    return withDatabase(_base, name);
}

bool ScratchPostgres::restart() {
    return run("restart '" + _dir + "'", nullptr);
}

bool ScratchPostgres::stop() {
    return run("stop '" + _dir + "'", nullptr);
}

bool ScratchPostgres::start() {
    return run("start '" + _dir + "' --fast", nullptr);
}

bool ScratchPostgres::freeze() {
    return run("freeze '" + _dir + "'", nullptr);
}

bool ScratchPostgres::thaw() {
    return run("thaw '" + _dir + "'", nullptr);
}

int ScratchPostgres::dropServerConnections() {
    PGconn* c = PQconnectdb(_base.c_str());
    int dropped = -1;
    if (PQstatus(c) == CONNECTION_OK) {
        PGresult* r = PQexec(c,
                             "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                             "WHERE application_name = 'skellow-score-server'");
        if (PQresultStatus(r) == PGRES_TUPLES_OK) {
            dropped = std::atoi(PQgetvalue(r, 0, 0));
        }
        PQclear(r);
    }
    PQfinish(c);
    return dropped;
}

}  // namespace testsupport
