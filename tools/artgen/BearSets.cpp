// The bear's nine animation sets, posed frame by frame from the one bear, for
// every variant; and the bigger pictures of each bear for the shop.

#include "tools/artgen/Bear.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace artgen {

namespace {

// "prefix_NN" (GCC 12 misreads some std::string concatenations, so snprintf).
std::vector<BearPose> runFrames(bool scared) {
    // Six frames make one stride. The phase p moves 60 degrees a frame, and a seventh frame would
    // be the first again, so the set loops without a doubled picture.
    std::vector<BearPose> v;
    for (int i = 0; i < 6; ++i) {
        const double p = 2 * PI * i / 6.0;
        BearPose b;
        const double amp = scared ? 0.95 : 0.78;
        b.legNear = amp * std::sin(p);
        // The cosine is positive while the leg angle grows, so the knee folds only as the leg
        // swings forward and keeps a slight 0.2 bend on the way back. In frame 0 the near leg
        // hangs straight and swings forward with its knee at 1.2; in frame 3 it passes the same
        // spot going back with its knee at 0.2.
        b.kneeNear = 0.2 + 1.0 * std::max(0.0, std::cos(p));
        // The far leg runs half a cycle behind the near one, so one leg reaches forward while the
        // other pushes back.
        b.legFar = amp * std::sin(p + PI);
        b.kneeFar = 0.2 + 1.0 * std::max(0.0, std::cos(p + PI));
        // y grows downwards, so the negative term lifts the bear. The absolute sine gives two
        // lifts per stride, one for each step: 0.004 low in frame 0, about 0.006 high in frame 1.
        b.y = -0.012 * std::fabs(std::sin(p)) + 0.004;
        if (scared) {
            b.lean = -0.02;
            // An arm angle of PI points straight up. Here 3.55 is up and tipped slightly back, and
            // 2.35 is up and forward; opposite signs on the sine make the two arms wave against
            // each other.
            b.armNear = 3.55 + 0.35 * std::sin(p);
            b.elbowNear = 0.35;
            b.armFar = 2.35 - 0.35 * std::sin(p);
            b.elbowFar = 0.35;
            b.eyes = Eyes::Wide;
            b.mouth = Mouth::Open;
            b.sweat = true;
            b.sweatPhase = i / 6.0;
            b.head = 0.08;
        } else {
            b.lean = 0.2;
            // The near arm takes the opposite sign to the near leg, and the far arm to the far
            // leg, which gives the crossed swing of a normal run.
            b.armNear = -0.85 * std::sin(p);
            b.elbowNear = 1.0;
            b.armFar = 0.85 * std::sin(p);
            b.elbowFar = 1.0;
            b.eyes = Eyes::Open;
            b.mouth = Mouth::Smile;
            b.head = 0.02;
        }
        v.push_back(b);
    }
    return v;
}

std::vector<BearPose> jumpFrames(int kind) {
    std::vector<BearPose> v;
    for (int i = 0; i < 4; ++i) {
        // Over the four frames w is 0, 1, 0, -1. It is the only thing that changes between frames,
        // so frames 0 and 2 are the same pose and the limbs swing to either side of it.
        const double w = std::sin(2 * PI * i / 4.0);
        BearPose b;
        if (kind == 0) {  // jump: tucked legs, arms up
            b.y = -0.015;
            b.lean = 0.1;
            b.legNear = 0.95;
            b.kneeNear = 1.8;
            b.legFar = 0.6;
            b.kneeFar = 1.5;
            b.armNear = 3.5 + 0.15 * w;
            b.elbowNear = 0.2;
            b.armFar = 2.3 - 0.15 * w;
            b.elbowFar = 0.2;
            b.eyes = Eyes::Happy;
            b.mouth = Mouth::Open;
            b.head = 0.12;
        } else if (kind == 1) {  // jump2: flying forward, arms ahead
            // The body tips 0.7 forward, so the bear is moved a little to the right, both legs
            // trail behind with negative angles, and the head is turned up by 0.45 to keep the
            // nose raised.
            b.x = 0.045;
            b.y = -0.005;
            b.lean = 0.7;
            b.armNear = 2.8 + 0.1 * w;
            b.elbowNear = 0.0;
            b.armFar = 2.25 - 0.1 * w;
            b.elbowFar = 0.0;
            b.legNear = -0.45 + 0.12 * w;
            b.kneeNear = 0.3;
            b.legFar = -0.8 - 0.12 * w;
            b.kneeFar = 0.6;
            b.eyes = Eyes::Open;
            b.mouth = Mouth::Grin;
            b.head = 0.45;
        } else {  // jumpDown: arms flapping, legs reaching for the ball
            b.y = -0.01;
            b.lean = -0.08;
            b.armNear = 4.15 + 0.15 * w;
            b.elbowNear = -0.3;
            b.armFar = 2.45 - 0.25 * w;
            b.elbowFar = -0.3;
            b.legNear = 0.25 + 0.1 * w;
            b.kneeNear = 0.2;
            b.legFar = -0.12 - 0.1 * w;
            b.kneeFar = 0.35;
            b.eyes = Eyes::Wide;
            b.mouth = Mouth::Oh;
            b.head = 0.05;
        }
        v.push_back(b);
    }
    return v;
}

std::vector<BearPose> doubleFrames() {
    std::vector<BearPose> v;
    for (int i = 0; i < 8; ++i) {
        BearPose b;
        // The tuck is the same in all eight frames; only the spin changes.
        b.legNear = 1.7;
        b.kneeNear = 2.5;
        b.legFar = 1.5;
        b.kneeFar = 2.4;
        b.armNear = 1.3;
        b.elbowNear = 1.5;
        b.armFar = 1.1;
        b.elbowFar = 1.5;
        b.lean = 0.25;
        b.eyes = Eyes::Closed;
        b.mouth = Mouth::Grin;
        // The turning point is set above its default of 0.02, nearer the middle of the tucked
        // bear, and y moves the whole figure down. Change these two together, or the ball of bear
        // will wander in its picture as it turns.
        b.pivotY = -0.03;
        b.y = 0.035;
        b.spin = -2 * PI * i / 8.0;  // a forward flip turns the head to the left and down
        v.push_back(b);
    }
    return v;
}

std::vector<BearPose> smackTreeFrames() {
    std::vector<BearPose> v;
    for (int i = 0; i < 4; ++i) {
        BearPose b;
        const double w = std::sin(2 * PI * i / 4.0);
        // The limbs swing with w = 0, 1, 0, -1. Near and far limbs take opposite signs, so they
        // flail apart and together.
        b.armNear = 2.3 + 0.3 * w;
        b.elbowNear = -0.2;
        b.armFar = 1.0 - 0.3 * w;
        b.elbowFar = 0.3;
        b.legNear = -0.6 - 0.2 * w;
        b.kneeNear = 0.3;
        b.legFar = 0.8 + 0.2 * w;
        b.kneeFar = 0.9;
        b.eyes = Eyes::Dizzy;
        b.mouth = Mouth::Grimace;
        b.pivotY = -0.01;
        b.y = 0.012;
        // Each frame turns a further quarter anticlockwise from a tilt of -0.4. A fifth frame
        // would be one full turn on, which looks like the first, so the spin loops.
        b.spin = -0.4 - 2 * PI * i / 4.0;
        v.push_back(b);
    }
    return v;
}

std::vector<BearPose> smackRockFrames() {
    // Eight frames that play once in the order they are pushed: three single poses, then five
    // flattened ones. Fields that a pose does not set keep the BearPose defaults, such as 0.2 for
    // the knees.
    std::vector<BearPose> v;
    {
        BearPose b;  // caught: the surprise
        b.y = -0.01;
        b.armNear = 3.5;
        b.elbowNear = 0.2;
        b.armFar = 2.4;
        b.elbowFar = 0.2;
        b.legNear = 0.05;
        b.legFar = -0.05;
        b.eyes = Eyes::Wide;
        b.mouth = Mouth::Oh;
        b.head = 0.1;
        v.push_back(b);
    }
    {
        BearPose b;  // pressed down
        b.squash = 0.82;
        b.armNear = 1.7;
        b.armFar = 1.4;
        b.legNear = 0.5;
        b.kneeNear = 0.9;
        b.legFar = -0.3;
        b.kneeFar = 0.8;
        b.eyes = Eyes::Squint;
        b.mouth = Mouth::Grimace;
        v.push_back(b);
    }
    {
        BearPose b;  // tipping over
        // About halfway between upright and the quarter turn of the flattened frames, so the fall
        // reads as one movement.
        b.spin = -0.7;
        b.squash = 0.85;
        b.y = 0.02;
        b.armNear = 2.2;
        b.elbowNear = -0.2;
        b.armFar = 1.6;
        b.legNear = -0.4;
        b.legFar = -0.8;
        b.eyes = Eyes::Squint;
        b.mouth = Mouth::Grimace;
        v.push_back(b);
    }
    // The height drops to 0.62, springs back to 0.7 and settles near 0.66, like something soft
    // coming to rest. The loop below reads one value per frame, so the table needs as many entries
    // as the loop has turns.
    const double squash[] = {0.8, 0.62, 0.7, 0.64, 0.66};
    for (int i = 0; i < 5; ++i) {
        BearPose b;  // flattened against the ball, spread out
        // A quarter turn anticlockwise lays the left-facing bear on its front with its head to the
        // left.
        b.spin = -PI / 2;
        b.x = 0.03;
        b.y = 0.035;
        b.squash = squash[i];
        b.armNear = 2.9;
        b.elbowNear = -0.1;
        b.armFar = 2.5;
        b.elbowFar = -0.1;
        b.legNear = -0.9;
        b.kneeNear = 0.1;
        b.legFar = -0.55;
        b.kneeFar = 0.1;
        b.eyes = i < 2 ? Eyes::Squint : Eyes::Dizzy;
        b.mouth = Mouth::Grimace;
        // Stars start in the third flattened frame, together with the dizzy eyes, at phases 0, 3
        // and 6. That keeps them inside the 0 to 7 range; -1 means none.
        b.stars = i >= 2 ? (i - 2) * 3 : -1;
        v.push_back(b);
    }
    return v;
}

std::vector<BearPose> smackBirdFrames() {
    std::vector<BearPose> v;
    // Positive turns are clockwise, so the left-facing bear is knocked over backwards. There must
    // be one angle for each of the six frames.
    const double spins[] = {0.15, 0.45, 0.9, 1.5, 2.1, 2.6};
    for (int i = 0; i < 6; ++i) {
        BearPose b;
        b.spin = spins[i];
        b.pivotY = -0.02;
        b.y = 0.01;
        b.head = 0.3;
        // Feathers fly in frames 0 to 3 and stars take over in frames 4 and 5, at phases 0 and 3,
        // so the two are never drawn together.
        b.feathers = i < 4 ? i : -1;
        b.stars = i >= 4 ? (i - 4) * 3 : -1;
        b.eyes = i == 0 ? Eyes::Squint : (i < 3 ? Eyes::Wide : Eyes::Dizzy);
        b.mouth = i == 0 ? Mouth::Oh : (i < 4 ? Mouth::Open : Mouth::Grimace);
        b.armNear = i == 0 ? 2.0 : 3.5;
        b.elbowNear = 0.3;
        b.armFar = i == 0 ? 1.6 : 2.5;
        b.elbowFar = 0.3;
        b.legNear = 0.4 + 0.15 * i;
        b.kneeNear = 0.4;
        b.legFar = 0.1 + 0.12 * i;
        b.kneeFar = 0.6;
        v.push_back(b);
    }
    return v;
}

// The shop's bear waves hello: one arm up, a little bounce.
BearPose previewPose(int i, int n) {
    // n must be above zero because the phase divides by it. For frame 0, which the still shop
    // picture uses, the sine is 0: no bounce, the near arm at 0.35 and the eyes open.
    const double p = 2 * PI * i / n;
    BearPose b;
    b.y = -0.006 * std::fabs(std::sin(p));
    b.armNear = 0.35 + 0.1 * std::sin(p);
    b.elbowNear = 0.9;
    b.armFar = -0.25;
    b.elbowFar = 0.5;
    b.legNear = 0.15;
    b.kneeNear = 0.1;
    b.legFar = -0.12;
    b.kneeFar = 0.1;
    b.head = 0.06 + 0.04 * std::sin(p);
    b.eyes = i == n / 2 ? Eyes::Happy : Eyes::Open;
    b.mouth = Mouth::Grin;
    return b;
}

}  // namespace

// The list is built on the first call and shared afterwards. addBearJobs passes each name to
// bearSet and also uses it in the file path, so a new set needs an entry here and a branch there.
const std::vector<std::string>& bearSetNames() {
    static const std::vector<std::string> names = {"run",    "run2",      "jump",      "jump2",    "jumpDown",
                                                   "double", "smackTree", "smackRock", "smackBird"};
    return names;
}

std::vector<BearPose> bearSet(const std::string& set) {
    if (set == "run") return runFrames(false);
    if (set == "run2") return runFrames(true);
    if (set == "jump") return jumpFrames(0);
    if (set == "jump2") return jumpFrames(1);
    if (set == "jumpDown") return jumpFrames(2);
    if (set == "double") return doubleFrames();
    if (set == "smackTree") return smackTreeFrames();
    if (set == "smackRock") return smackRockFrames();
    if (set == "smackBird") return smackBirdFrames();
    // An unknown name gives an empty list, for which addBearJobs adds no pictures.
    return {};
}

void addBearJobs(std::vector<Job>& jobs) {
    constexpr int FRAME_PX = 228;  // 0.42 world units
    for (const auto& look : bearLooks()) {
        for (const auto& set : bearSetNames()) {
            const auto poses = bearSet(set);
            for (size_t i = 0; i < poses.size(); ++i) {
                Job job;
                job.path = numbered("Sprites/Bears/" + look.name + "/" + set, int(i));
                job.widthPx = FRAME_PX;
                job.heightPx = FRAME_PX;
                const BearPose pose = poses[i];
                const BearLook lk = look;
                job.draw = [lk, pose](cairo_t* cr, Rng&) { drawBear(cr, lk, pose); };
                jobs.push_back(std::move(job));
            }
        }
        // Shop pictures: 0.8 units, the bear standing on the stage's snow
        // drift (a picture of its own, so that a locked bear's dark shape
        // leaves the snow white).
        constexpr int PREVIEW_FRAMES = 6;
        for (int i = -1; i < PREVIEW_FRAMES; ++i) {
            Job job;
            job.path = i < 0 ? "Sprites/Shop/Previews/" + look.name : numbered("Sprites/Shop/Previews/" + look.name, i);
            job.widthPx = 432;
            job.heightPx = 432;
            const BearLook lk = look;
            // The still picture stands and grins; the frames run on the spot.
            const BearPose pose = i < 0 ? previewPose(0, PREVIEW_FRAMES) : runFrames(false)[size_t(i)];
            job.draw = [lk, pose](cairo_t* cr, Rng&) {
                cairo_save(cr);
                cairo_translate(cr, 0.0, -0.03);
                cairo_scale(cr, 1.75, 1.75);
                drawBear(cr, lk, pose);
                cairo_restore(cr);
            };
            jobs.push_back(std::move(job));
        }
    }
    // The drift under the shop's bear, in the frame of the bear's pictures.
    Job drift;
    drift.path = "Sprites/Shop/Previews/drift";
    drift.widthPx = 432;
    drift.heightPx = 432;
    drift.draw = [](cairo_t* cr, Rng&) {
        artkit::ellipsePath(cr, 0, 0.33, 0.3, 0.055);
        outlined(cr, artkit::palette::SNOW, LINE);
        softShadow(cr, 0, 0.32, 0.2, 0.03, 0.35, artkit::hex("#7f93b8"));
    };
    jobs.push_back(std::move(drift));
}

}  // namespace artgen
