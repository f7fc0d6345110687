#pragma once
// What the bear needs of an obstacle it has run into: what it is, how many turns round the
// ball it still has (the snowman's last turn catches the bear, earlier ones
// throw it), whether it is already flying off (a beaver on its way out does not
// hurt), and the word that it has knocked the bear off. The obstacles implement it.

#include "game/ObsticalKind.h"

class ObsticalContact {
public:
    virtual ObsticalKind kind() const = 0;
    virtual int getLoops() const = 0;
    virtual bool isExiting() const = 0;
    virtual void hitPlayer() = 0;

protected:
    ~ObsticalContact() = default;
};
