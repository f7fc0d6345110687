#pragma once
// The one bear every bear picture is drawn from: body, head, ears, snout and
// four two-part limbs, posed by angles, and dressed by a look (fur colours and
// the extra features of each bear: the koala's ears, the gummy sweets' shine,
// the teddy's stitches, the panda's patches, the grizzly's hump, the bare bear's
// pink skin and shorts). The bear faces left, the way it rides down the slope.
//
// Bear space: world units, y down, the standing bear centred on (0, 0) with its
// feet on y = 0.205, so it fits a 0.42-unit square picture.

#include "tools/artgen/Common.h"

#include <string>
#include <vector>

namespace artgen {

enum class Eyes { Open, Wide, Closed, Happy, Dizzy, Squint };
enum class Mouth { Smile, Open, Oh, Grin, Grimace, Flat };

struct BearLook {
    std::string name;
    Rgba fur;
    Rgba muzzle;
    Rgba belly;
    Rgba earInner;
    Rgba nose;
    Rgba limbs;  // arms and legs (the panda's are black)
    Rgba ears;
    double earScale = 1.0;
    double size = 1.0;   // the grizzly is bigger
    bool gummy = false;  // translucent sweet with a shine
    bool teddy = false;
    bool panda = false;
    bool grizzly = false;
    bool bare = false;
    bool koala = false;
};

struct BearPose {
    double x = 0, y = 0;  // shift of the whole bear
    double spin = 0;      // turn of the whole bear about (0, pivotY), radians, clockwise on screen
    double pivotY = 0.02;
    double squash = 1;    // height factor about the feet
    double lean = 0;      // body leaning forward (to the left), radians
    double head = 0;      // extra head turn, radians, positive lifts the nose
    // Limb angles from hanging straight down, positive swings forward (left);
    // elbows bend forward, knees bend back.
    double armNear = 0.2, elbowNear = 0.6, armFar = -0.2, elbowFar = 0.6;
    double legNear = 0.1, kneeNear = 0.2, legFar = -0.1, kneeFar = 0.2;
    Eyes eyes = Eyes::Open;
    Mouth mouth = Mouth::Smile;
    bool sweat = false;
    double sweatPhase = 0;
    int stars = -1;          // dizzy stars round the head, at this phase (0..7); -1 none
    int feathers = -1;       // feathers flying round the head, at this phase; -1 none
};

// The nine looks in the game's variant order: Bear, KualaBear, GummyGreenBear,
// GummyOrangeBear, GummyRedBear, TeddyBear, PandaBear, GrizzlyBear, BareBear.
const std::vector<BearLook>& bearLooks();
const BearLook& bearLook(const std::string& name);

void drawBear(cairo_t* cr, const BearLook& look, const BearPose& pose);

// The frames of one animation set: `set` is run, run2, jump, jump2, jumpDown,
// double, smackTree, smackRock or smackBird.
std::vector<BearPose> bearSet(const std::string& set);
const std::vector<std::string>& bearSetNames();

}  // namespace artgen
