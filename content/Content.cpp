#include "content/Content.h"

#include "engine/Camera.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"

namespace content {

namespace {
// Turns its object at a steady rate: the demo's sign of life.
class Spinner final : public engine::Component {
public:
    float degreesPerSecond = 90.0f;
    void update() override { transform().rotate(degreesPerSecond * engine::Time::deltaTime()); }
};

void buildDemo(engine::Scene& scene) {
    engine::GameObject& cam = scene.createObject("Main Camera");
    cam.tag = "MainCamera";
    auto& camera = cam.addComponent<engine::Camera>();
    camera.backgroundColor = {0.56f, 0.82f, 0.96f, 1.0f};

    engine::GameObject& ball = scene.createObject("Ball");
    ball.transform().localPosition = {0, -0.4f, 0};
    auto& sr = ball.addComponent<engine::SpriteRenderer>();
    sr.sprite = engine::Resources::loadSprite("Sprites/Ball/ballOverlay");
    sr.setSortingLayerName("Ball");
    ball.addComponent<Spinner>();

    engine::GameObject& title = scene.createObject("Title");
    title.transform().localPosition = {0, 0.6f, 0};
    auto& text = title.addComponent<engine::TextMesh>();
    text.text = "Skellow Brumb";
    text.fontSize = 96;
    text.color = {0.17f, 0.19f, 0.27f, 1.0f};
    text.setSortingLayerName("GUI");
}
}  // namespace

void registerAll() {
    engine::SortingLayers::set({"BG", "Default", "Obsticals", "Ball", "Player", "Foreground", "GUI"});
    engine::Scenes::add("Demo", &buildDemo);
}

}  // namespace content
