#pragma once
// Where the score client finds the replay of the run that made the best
// score, to send with it so the server can play it back. The recorder of runs,
// on a floor above, is one; a game that records nothing has none.

#include <string>

class BestRunSource {
public:
    virtual ~BestRunSource() = default;
    // The best run's replay file when that run reached `score`; empty when there is none.
    virtual std::string bestRunReaching(int score) const = 0;
};
