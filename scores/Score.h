#pragma once
// One entry of the online score table: who, how many points, and where it
// stands (rank 1 is the best).

#include <string>

struct Score {
    std::string userName;
    int value = 0;
    int rank = 0;
};
