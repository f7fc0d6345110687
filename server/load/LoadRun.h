#pragma once
// One measured run against one or more score servers on 127.0.0.1: each
// client thread keeps a connection to a server, sends a mix of enciphered
// submissions (each under a name of its own) and page reads, and times
// every reply. The run ends after its request count or its seconds,
// whichever comes first.

#include <cstdio>
#include <string>
#include <vector>

namespace scoreload {

struct LoadOptions {
    std::vector<int> ports;
    int clients = 8;
    int maxRequests = 10000;
    double seconds = 10;
    int submitPercent = 20;
    // Page reads start at a random rank up to this (or always at `rank` when it is set).
    int maxRank = 1000;
    int rank = 0;
    // Letters that start every submitted name, so runs do not overwrite each other.
    std::string namePrefix = "load";
    // Where to write "name score" for every submission answered 200 (empty: nowhere).
    std::string acceptedFile;
    // False: every request on a connection of its own, as new players arrive.
    bool keepAlive = true;
    // A replay (base64url text) that every submission carries, with the score it reaches.
    std::string replayText;
    int replayScore = 0;
};

struct Timings {
    std::vector<double> millis;  // of the answered requests
    int ok = 0;
    int refused = 0;  // answered, but not 200
    int failed = 0;   // no answer (connection refused, reset, timed out)
};

struct LoadReport {
    Timings submit;
    Timings retrieve;
    double elapsedSeconds = 0;
};

LoadReport runLoad(const LoadOptions& options);
void printReport(const LoadReport& report, std::FILE* out);

}  // namespace scoreload
