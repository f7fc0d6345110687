// The title screen's bear, running on the title ball: seven frames of a run,
// in day colours and in moonlit night colours.

#include "tools/artgen/Bear.h"

#include <cmath>
#include <cstdio>

namespace artgen {

void addTitleJobs(std::vector<Job>& jobs) {
    const BearLook& look = bearLook("Bear");
    for (int f = 0; f < 7; ++f) {
        const double p = 2 * PI * f / 7.0;
        BearPose b;
        b.lean = 0.2;
        b.legNear = 0.78 * std::sin(p);
        b.kneeNear = 0.2 + std::max(0.0, std::cos(p));
        b.legFar = 0.78 * std::sin(p + PI);
        b.kneeFar = 0.2 + std::max(0.0, std::cos(p + PI));
        b.armNear = -0.85 * std::sin(p);
        b.elbowNear = 1.0;
        b.armFar = 0.85 * std::sin(p);
        b.elbowFar = 1.0;
        b.y = -0.012 * std::fabs(std::sin(p)) + 0.004;
        b.mouth = Mouth::Grin;
        for (int night = 0; night < 2; ++night) {
            char path[64];
            std::snprintf(path, sizeof path, "Sprites/Title/Bear/sf_%s%02d", night ? "night_" : "", f);
            // 0.56 units: a third bigger than the bear in play.
            addUnits(jobs, path, 0.56, 0.56, [look, b](cairo_t* cr, Rng&) {
                cairo_scale(cr, 1.32, 1.32);
                drawBear(cr, look, b);
            }, night == 1);
        }
    }
}

}  // namespace artgen
