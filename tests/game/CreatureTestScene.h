#pragma once
// A session scene (camera, hill, controller) with the creatures' own templates
// registered, the player's ball at its rest place and helpers to count the
// sounds and achievement reports a run traced.

#include "GameControllerTestScene.h"

#include "content/Builders.h"
#include "engine/Sprite.h"

#include <string>


namespace creaturetest {

class CreatureScene : public sessiontest::SessionScene {
protected:
    void SetUp() override {
        SessionScene::SetUp();
        content::registerCreatureTemplates();
        // Puffs of snow that stay put and never go back to the pool, so every
        // puff a creature throws is one more object to count.
        engine::Templates::add("tinySnowPartPF", [](engine::Scene& s) -> engine::GameObject& {
            return s.createObject("TinySnow");
        });
    }

    // A run in play with the ball resting at (0, -0.4).
    GameController& playing() {
        GameController& gc = buildSession();
        startPlaying();
        if (engine::GameObject* ball = gc._ball.get()) {
            ball->transform().setPosition(BALL_REST);
        }
        return gc;
    }

    // An object with a drawer showing a w x h picture.
    engine::GameObject& boxObject(const std::string& name, float w, float h, engine::Vec3 at) {
        engine::GameObject& o = scene().createObject(name);
        o.addComponent<engine::SpriteRenderer>().sprite = sessiontest::boxSprite(w, h);
        o.transform().setPosition(at);
        return o;
    }

    int sfxCount(const std::string& name) {
        int n = 0;
        for (const auto& line : traceLines("sfx")) {
            if (line.find("\"name\":\"" + name + "\"") != std::string::npos) {
                ++n;
            }
        }
        return n;
    }

    int objectsNamed(const std::string& name) const { return countNamed(name); }

    static constexpr engine::Vec3 BALL_REST{0, -0.4f, 0};
};

}  // namespace creaturetest
