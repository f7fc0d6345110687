#pragma once
// The online score table with name entry. For now only what its buttons call;
// the table, the paging and the name entry come with the score-table work.

#include "engine/GameObject.h"

class ScoresScreen final : public engine::Component {
public:
    void submitScore() {}
    void viewNextScores() {}
    void viewPrevScores() {}
};
