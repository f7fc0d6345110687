#pragma once
// One replay checker: reads submitted replays from `in` and answers each with
// its verdict on `out` (see VerifyWire.h), one after another, until `in`
// ends. Each check may take `cpuSeconds` of processor time; past that the
// system stops the checker (SIGXCPU) and the server takes it as a refusal.

namespace verify {

int runVerifyWorker(int in, int out, int cpuSeconds);

}  // namespace verify
