#pragma once
// BirdControl: a crow that flies across the scene on its own, at its own
// height, towards the ball. It scores a point as it passes the ball's x; a
// bird touching the bear knocks it backward. A fly-away bird (marked by the
// spawner) comes in mirrored, is startled once it is well into the screen,
// slows down, turns and flies back out to the left.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "game/RunEvents.h"
#include "game/SessionPeers.h"
#include "player/ObsticalContact.h"
#include "obstacles/BirdMotion.h"

class GameController;

class BirdControl final : public engine::Component, public SpawnedBird, public ObsticalContact {
public:
    // Called by the spawner right after creating the bird, before its first frame.
    void flyAway() override;

    // What the bear meets: a bird, which knocks it back and is never caught or carried.
    ObsticalKind kind() const override { return ObsticalKind::Bird; }
    int getLoops() const override { return 0; }
    bool isExiting() const override { return false; }
    void hitPlayer() override {}

    void start() override;
    void update() override;

    // Read by the autoplayer and the tests.
    bool isFlyAway() const { return _inversed; }
    bool isStartled() const { return _flyAway; }
    float localSpeed() const { return _localSpeed; }
    // Its flight as it stands, to be stepped ahead.
    BirdMotion motion() const;
    bool scoreTriggered() const { return _scoreTriggered; }

private:
    engine::Ref<GameController> _gc;
    engine::FaceRef<RunEvents> _run;  // what the piece tells the session
    engine::Ref<engine::SpriteRenderer> _sr;
    float _ballX = 0;
    bool _scoreTriggered = false;
    float _localSpeed = 1.5f;
    engine::Vec3 _cur;
    float _w = 0;
    float _h = 0;
    bool _sfxTriggered = false;
    bool _flyAway = false;
    bool _inversed = false;
    float _flySpeed = 0;
};
