// What comes up the slope: two rocks and a penguin as the small obstacles, the
// beaver, a pine and a spruce as the big ones, the snowman that loops round
// the ball, a moose and a boulder that slide down towards it, the crow, coins,
// the rolling snowball with its burst and chunks, and the stump a tree leaves.
//
// Each obstacle's template sets its kind (ObsticalKind), the object names
// still begin with it ("Rock", "Tree", "Moose", ...); obstacles carry the tag
// "Obstical", coins "Coin". Every picture with a moonlit twin
// gets it through ObsticalNightSprites.

#include "content/Builders.h"
#include "engine/Assets.h"
#include "game/SnowBallParticle.h"
#include "game/Tags.h"
#include "obstacles/BallExplosion.h"
#include "obstacles/BallObsticalControl.h"
#include "obstacles/BeaverControl.h"
#include "obstacles/BirdAnimDisplay.h"
#include "obstacles/BirdControl.h"
#include "obstacles/CoinControl.h"
#include "obstacles/MooseAnimControl.h"
#include "obstacles/ObsticalBasic.h"
#include "obstacles/ObsticalNightSprites.h"
#include "obstacles/PenguinAnimControl.h"
#include "obstacles/StumpControl.h"

#include <cstdio>
#include <string>

namespace content {

namespace {

// Obstacles are drawn in front of the ball, so that one carried over its top
// (half sunk into the snow) stays in sight for the jump; the bear is in front
// of them. The rolling snowball uses the ball's own three orders.
constexpr const char* OBSTICAL_LAYER = LAYER_BALL;
constexpr int OBSTICAL_ORDER = 4;
constexpr int COIN_ORDER = 5;
constexpr int BIRD_ORDER = 6;
constexpr int BURST_ORDER = 8;
constexpr int CHUNK_ORDER = 9;
constexpr int STUMP_ORDER = 3;  // on the slope, behind the ball

// A trigger a little inside the picture: the transparent corners never hit.
constexpr engine::Vec2 HIT_FRACTION{0.8f, 0.8f};

// A template's own copy of a picture, held at another point than its centre
// (a fraction of its size from the bottom left); the same texture is drawn.
std::shared_ptr<engine::Sprite> pivoted(std::shared_ptr<engine::Sprite> sprite, float pivotY) {
    if (!sprite || pivotY == 0.5f) {
        return sprite;
    }
    auto copy = std::make_shared<engine::Sprite>(*sprite);
    copy->pivot = {0.5f, pivotY};
    return copy;
}

std::shared_ptr<engine::Sprite> nightOf(const std::string& path) {
    return engine::Assets::exists(path + "_night") ? art(path + "_night") : art(path);
}

// The held point that puts a picture's base `lift` below the object: obstacles
// are placed 0.05 above the snow line, so a lift of 0.05 stands them on it.
float standingPivot(const std::string& path, float lift = 0.05f) {
    const auto sprite = art(path);
    const float h = sprite ? sprite->worldSize().y : 0;
    return h > 0 ? lift / h : 0.5f;
}

// The three pictures of an obstacle (day paths; the moonlit twins are found
// beside them), where each is held, and where its trigger sits.
struct Pictures {
    std::string norm;
    std::string around;
    std::string exit;
    float normPivot = 0.5f;
    float aroundPivot = 0.5f;
    float exitPivot = 0.5f;
    engine::Vec2 hitOffset{};
};

// The parts every ground obstacle shares: drawer, trigger, night pictures, behaviour.
ObsticalBasic& groundObstical(engine::GameObject& object, ObsticalKind kind, const Pictures& pictures,
                              const std::string& tag, int order, engine::Vec2 hitFraction = HIT_FRACTION) {
    object.tag = tag;
    const std::shared_ptr<engine::Sprite> norm = pivoted(art(pictures.norm), pictures.normPivot);
    addSprite(object, norm, OBSTICAL_LAYER, order);
    addTriggerBox(object, norm.get(), hitFraction, pictures.hitOffset);
    // The night pictures go in before the obstacle first shows one.
    auto& night = object.addComponent<ObsticalNightSprites>();
    night.spriteNorm = pivoted(nightOf(pictures.norm), pictures.normPivot);
    night.spriteAroundBall = pivoted(nightOf(pictures.around), pictures.aroundPivot);
    night.spriteExit = pivoted(nightOf(pictures.exit), pictures.exitPivot);
    auto& ob = object.addComponent<ObsticalBasic>();
    ob.obsticalKind = kind;
    ob.spriteNorm = norm;
    ob.spriteAroundBall = pivoted(art(pictures.around), pictures.aroundPivot);
    ob.spriteExit = pivoted(art(pictures.exit), pictures.exitPivot);
    return ob;
}

// Run or pop-up frames for a creature's animation, held like its normal
// picture; their moonlit twins go to the obstacle's night pictures.
template <std::size_t N>
void fillFrames(engine::GameObject& creature, std::shared_ptr<engine::Sprite>* const (&slots)[N],
                const std::string& prefix, float pivotY) {
    const auto pictures = frames(prefix, static_cast<int>(N));
    for (std::size_t i = 0; i < N && i < pictures.size(); ++i) {
        *slots[i] = pivoted(pictures[i], pivotY);
    }
    if (auto* night = creature.getComponent<ObsticalNightSprites>()) {
        night->frames.clear();
        for (std::size_t i = 0; i < N; ++i) {
            char number[8];
            std::snprintf(number, sizeof number, "%02d", static_cast<int>(i));
            night->frames.push_back(pivoted(nightOf(prefix + number), pivotY));
        }
    }
}

engine::GameObject& buildRock(engine::Scene& scene, const std::string& name, const std::string& picture) {
    engine::GameObject& rock = scene.createObject(name);
    groundObstical(rock, ObsticalKind::Rock, {picture, picture, picture}, tags::OBSTICAL, OBSTICAL_ORDER);
    return rock;
}

// A carried tree rides well out from the ball (its radius grows with its
// height), so its carried picture is held nearer the trunk: the broken trunk
// then sits just inside the ball's rim instead of floating above it.
constexpr float TREE_TRUNK_REACH = 0.19f;
constexpr float TREE_HIT_HEIGHT = 0.75f;

engine::GameObject& buildTree(engine::Scene& scene, const std::string& name, const std::string& picture) {
    engine::GameObject& tree = scene.createObject(name);
    const auto around = art(picture + "_around");
    const float h = around ? around->worldSize().y : 0;
    Pictures pictures{picture, picture + "_around", picture + "_exit"};
    pictures.normPivot = standingPivot(picture);
    pictures.aroundPivot = h > 0 ? TREE_TRUNK_REACH / h : 0.5f;
    // The trigger covers the carried picture from the trunk end outwards, three
    // quarters of its height (turned half round, the trunk faces the ball): a
    // double jump clears the crown's tip, a single jump does not.
    pictures.hitOffset = {0, (1 - pictures.aroundPivot) * h - TREE_HIT_HEIGHT * h * 0.5f};
    groundObstical(tree, ObsticalKind::Tree, pictures, tags::OBSTICAL, OBSTICAL_ORDER, {0.7f, TREE_HIT_HEIGHT});
    return tree;
}

engine::GameObject& buildSmall1(engine::Scene& scene) { return buildRock(scene, "Rock1", "Sprites/Obstacles/rock1"); }
engine::GameObject& buildSmall2(engine::Scene& scene) { return buildRock(scene, "Rock2", "Sprites/Obstacles/rock2"); }

engine::GameObject& buildPenguin(engine::Scene& scene) {
    engine::GameObject& penguin = scene.createObject("Penguin");
    Pictures pictures{"Sprites/Creatures/Penguin/sf_00", "Sprites/Creatures/Penguin/around",
                      "Sprites/Creatures/Penguin/exit"};
    pictures.normPivot = standingPivot(pictures.norm);
    groundObstical(penguin, ObsticalKind::Penguin, pictures, tags::OBSTICAL, OBSTICAL_ORDER);
    auto& anim = penguin.addComponent<PenguinAnimControl>();
    std::shared_ptr<engine::Sprite>* const slots[] = {&anim.sf_00, &anim.sf_01, &anim.sf_02,
                                                      &anim.sf_03, &anim.sf_04, &anim.sf_05};
    fillFrames(penguin, slots, "Sprites/Creatures/Penguin/sf_", pictures.normPivot);
    return penguin;
}

// A carried beaver rides a quarter unit out from the ball's rim: its carried
// picture is held so that its feet reach back into the snow.
constexpr float BEAVER_SINK = 0.08f;

engine::GameObject& buildBeaver(engine::Scene& scene) {
    engine::GameObject& beaver = scene.createObject("Beaver");
    Pictures pictures{"Sprites/Creatures/Beaver/sf_00", "Sprites/Creatures/Beaver/around",
                      "Sprites/Creatures/Beaver/exit"};
    const auto around = art(pictures.around);
    const float h = around ? around->worldSize().y : 0;
    pictures.aroundPivot = h > 0 ? 0.5f - BEAVER_SINK / h : 0.5f;
    // It pops up standing on the snow, over its trigger: held at its centre it
    // came up half under the snow line, which at the left of the screen is the
    // bottom edge, and was barely seen.
    pictures.normPivot = standingPivot(pictures.norm);
    pictures.hitOffset = {0, BEAVER_SINK};
    groundObstical(beaver, ObsticalKind::Beaver, pictures, tags::OBSTICAL, OBSTICAL_ORDER);
    auto& anim = beaver.addComponent<BeaverControl>();
    std::shared_ptr<engine::Sprite>* const slots[] = {&anim.sf_00, &anim.sf_01, &anim.sf_02, &anim.sf_03, &anim.sf_04,
                                                      &anim.sf_05, &anim.sf_06, &anim.sf_07, &anim.sf_08};
    fillFrames(beaver, slots, "Sprites/Creatures/Beaver/sf_", pictures.normPivot);
    return beaver;
}

engine::GameObject& buildBig1(engine::Scene& scene) { return buildTree(scene, "Tree1", "Sprites/Obstacles/tree1"); }
engine::GameObject& buildBig2(engine::Scene& scene) { return buildTree(scene, "Tree2", "Sprites/Obstacles/tree2"); }

// The snowman sinks deeper into the ball on every turn. Held near its base, it
// stands on the snow, and on its last turn its hat still reaches the bear.
constexpr float SNOWMAN_PIVOT = 0.1f;

engine::GameObject& buildSnowman(engine::Scene& scene) {
    engine::GameObject& snowman = scene.createObject("Snowman");
    Pictures pictures{"Sprites/Obstacles/snowman", "Sprites/Obstacles/snowman", "Sprites/Obstacles/snowman_exit",
                      SNOWMAN_PIVOT, SNOWMAN_PIVOT};
    const auto picture = art(pictures.norm);
    const float h = picture ? picture->worldSize().y : 0;
    pictures.hitOffset = {0, (0.5f - SNOWMAN_PIVOT) * h};
    groundObstical(snowman, ObsticalKind::Snowman, pictures, tags::OBSTICAL, OBSTICAL_ORDER, {0.7f, 0.85f});
    return snowman;
}

constexpr float MOOSE_LEGS_OFFSET = 0.15f;

engine::GameObject& buildMoose(engine::Scene& scene) {
    engine::GameObject& moose = scene.createObject("Moose");
    Pictures pictures{"Sprites/Creatures/Moose/sf_00", "Sprites/Creatures/Moose/around",
                      "Sprites/Creatures/Moose/exit"};
    pictures.normPivot = standingPivot(pictures.norm);
    // Carried on its back, only its legs stick out of the ball: the trigger sits
    // towards them, so that a bear standing on the ball is kicked.
    pictures.hitOffset = {0, MOOSE_LEGS_OFFSET};
    groundObstical(moose, ObsticalKind::Moose, pictures, tags::OBSTICAL, OBSTICAL_ORDER, {0.7f, 0.75f});
    auto& anim = moose.addComponent<MooseAnimControl>();
    std::shared_ptr<engine::Sprite>* const slots[] = {&anim.sf_00, &anim.sf_01, &anim.sf_02,
                                                      &anim.sf_03, &anim.sf_04, &anim.sf_05};
    fillFrames(moose, slots, "Sprites/Creatures/Moose/sf_", pictures.normPivot);
    return moose;
}

// A boulder tumbling down the slope faster than the snow.
engine::GameObject& buildBoulder(engine::Scene& scene) { return buildRock(scene, "RockSlider", "Sprites/Obstacles/rock3"); }

engine::GameObject& buildBird(engine::Scene& scene) {
    engine::GameObject& bird = scene.createObject("Bird");
    bird.tag = tags::OBSTICAL;
    auto& anim = bird.addComponent<BirdAnimDisplay>();
    for (const char* n : {"00", "01", "02", "03"}) {
        anim.flySprites.push_back(schemed(std::string("Sprites/Creatures/Bird/fly_") + n));
        anim.startleSprites.push_back(schemed(std::string("Sprites/Creatures/Bird/startle_") + n));
    }
    addSprite(bird, anim.flySprites.front(), OBSTICAL_LAYER, BIRD_ORDER);
    addTriggerBox(bird, anim.flySprites.front().get(), {0.7f, 0.6f});
    bird.addComponent<BirdControl>();
    return bird;
}

engine::GameObject& buildCoin(engine::Scene& scene) {
    engine::GameObject& coin = scene.createObject("Coin");
    groundObstical(coin, ObsticalKind::Coin, {"Sprites/Obstacles/coin", "Sprites/Obstacles/coin", "Sprites/Obstacles/coin"}, tags::COIN,
                   COIN_ORDER, {1, 1});
    coin.addComponent<CoinControl>();
    return coin;
}

engine::GameObject& buildStump(engine::Scene& scene) {
    engine::GameObject& stump = scene.createObject("Stump");
    addSprite(stump, schemed("Sprites/Obstacles/stump"), LAYER_BG, STUMP_ORDER);
    stump.addComponent<StumpControl>();
    return stump;
}

// The rolling snowball: body, a layer of lumps and the rough overlay (order 2,
// which the obstacle draws half see-through). No trigger: it swaps, it never hits.
engine::GameObject& buildBallObstical(engine::Scene& scene) {
    engine::GameObject& ball = scene.createObject("BallObstical");
    addSprite(ball, schemed("Sprites/Obstacles/SnowBall/ball"), LAYER_BALL, 0);
    spriteObject(scene, "BallObsticalRotLayer", schemed("Sprites/Obstacles/SnowBall/rotLayer"), LAYER_BALL, 1, &ball);
    spriteObject(scene, "BallObsticalOverlay", schemed("Sprites/Obstacles/SnowBall/overlay"), LAYER_BALL, 2, &ball);
    auto& control = ball.addComponent<BallObsticalControl>();
    control.BallExplodeAnimPF = "BallExplodeAnimPF";
    control.snowball1PF = "snowball1PF";
    control.snowball2PF = "snowball2PF";
    control.snowball3PF = "snowball3PF";
    control.snowball4PF = "snowball4PF";
    control.snowball5PF = "snowball5PF";
    return ball;
}

engine::GameObject& buildBurst(engine::Scene& scene) {
    engine::GameObject& burst = scene.createObject("BallBurst");
    auto& control = burst.addComponent<BallExplosion>();
    const auto pictures = schemedFrames("Sprites/Obstacles/SnowBallBurst/sf_", BallExplosion::FRAME_COUNT);
    std::shared_ptr<engine::Sprite>* const slots[] = {&control.sf_00, &control.sf_01, &control.sf_02, &control.sf_03,
                                                      &control.sf_04};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        *slots[i] = pictures[i];
    }
    addSprite(burst, control.sf_00, LAYER_BALL, BURST_ORDER);
    return burst;
}

engine::GameObject& buildChunk(engine::Scene& scene, int piece) {
    engine::GameObject& chunk = scene.createObject("BallChunk" + std::to_string(piece));
    addSprite(chunk, schemed("Sprites/Obstacles/SnowBallChunks/chunk" + std::to_string(piece)), LAYER_BALL, CHUNK_ORDER);
    chunk.addComponent<SnowBallParticle>();
    return chunk;
}

}  // namespace

void registerObstacleTemplates() {
    engine::Templates::add("ObSmallPF1", &buildSmall1);
    engine::Templates::add("ObSmallPF2", &buildSmall2);
    engine::Templates::add("ObSmallPF3", &buildPenguin);
    engine::Templates::add("ObBeaverPF", &buildBeaver);
    engine::Templates::add("ObBigPF1", &buildBig1);
    engine::Templates::add("ObBigPF2", &buildBig2);
    engine::Templates::add("ObLooper1", &buildSnowman);
    engine::Templates::add("ObSlider1", &buildMoose);
    engine::Templates::add("ObSlider2", &buildBoulder);
    engine::Templates::add("ObBird1", &buildBird);
    engine::Templates::add("CoinPF", &buildCoin);
    engine::Templates::add("StumpPF", &buildStump);
    engine::Templates::add("BallObsticalPF", &buildBallObstical);
    engine::Templates::add("BallExplodeAnimPF", &buildBurst);
    for (int piece = 1; piece <= 5; ++piece) {
        engine::Templates::add("snowball" + std::to_string(piece) + "PF",
                               [piece](engine::Scene& scene) -> engine::GameObject& { return buildChunk(scene, piece); });
    }
}

}  // namespace content
