#include "content/Builders.h"

#include "ui/BasicButton.h"

#include "engine/Collider2D.h"
#include "engine/Assets.h"
#include "engine/PictureStore.h"
#include "game/GameSettings.h"

#include <cstdio>

namespace content {

std::shared_ptr<engine::Sprite> art(const std::string& path) { return engine::pictures().request(path); }

std::shared_ptr<engine::Sprite> schemed(const std::string& path) {
    if (GameSettings::colourScheme == GameSettings::SCHEME_NIGHT && engine::Assets::exists(path + "_night")) {
        return art(path + "_night");
    }
    return art(path);
}

// Anything but the day scheme takes the night path, and unlike schemed there is no fallback to the
// day picture when the night one is missing.
std::shared_ptr<engine::Sprite> dayOrNight(const std::string& dayPath, const std::string& nightPath) {
    return art(GameSettings::colourScheme == GameSettings::SCHEME_DAY ? dayPath : nightPath);
}

std::vector<std::string> schemedPictures(const std::string& folder, bool night) {
    std::vector<std::string> paths;
    for (std::string& path : engine::Assets::listPictures(folder)) {
        const bool nightPicture = path.size() > 6 && path.compare(path.size() - 6, 6, "_night") == 0;
        if (nightPicture ? !night : (night && engine::Assets::exists(path + "_night"))) {
            continue;
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

namespace {
std::vector<std::shared_ptr<engine::Sprite>> numberedFrames(const std::string& prefix, int count,
                                                            std::shared_ptr<engine::Sprite> (*picture)(const std::string&)) {
    std::vector<std::shared_ptr<engine::Sprite>> out;
    out.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", i);
        out.push_back(picture(prefix + number));
    }
    return out;
}
}  // namespace

std::vector<std::shared_ptr<engine::Sprite>> frames(const std::string& prefix, int count) {
    return numberedFrames(prefix, count, &art);
}

std::vector<std::shared_ptr<engine::Sprite>> schemedFrames(const std::string& prefix, int count) {
    return numberedFrames(prefix, count, &schemed);
}

engine::SpriteRenderer& addSprite(engine::GameObject& object, std::shared_ptr<engine::Sprite> sprite,
                                  const std::string& layer, int order) {
    auto& sr = object.addComponent<engine::SpriteRenderer>();
    sr.sprite = std::move(sprite);
    sr.setSortingLayerName(layer);
    sr.sortingOrder = order;
    return sr;
}

engine::GameObject& spriteObject(engine::Scene& scene, const std::string& name, std::shared_ptr<engine::Sprite> sprite,
                                 const std::string& layer, int order, engine::GameObject* parent, engine::Vec3 pos) {
    engine::GameObject& object = scene.createObject(name, parent);
    object.transform().localPosition = pos;
    addSprite(object, std::move(sprite), layer, order);
    return object;
}

engine::BoxCollider2D& addTriggerBox(engine::GameObject& object, const engine::Sprite* sprite, engine::Vec2 fraction,
                                     engine::Vec2 offset) {
    auto& box = object.addComponent<engine::BoxCollider2D>();
    // Without a sprite the box is based on 0.1 x 0.1, so a fraction of {0.5, 1} gives 0.05 x 0.1.
    // The offset is used as given, not scaled by the fraction.
    const engine::Vec2 size = sprite != nullptr ? sprite->worldSize() : engine::Vec2{0.1f, 0.1f};
    box.size = {size.x * fraction.x, size.y * fraction.y};
    box.offset = offset;
    box.isTrigger = true;
    return box;
}

engine::GameObject& buttonObject(engine::Scene& scene, const std::string& name, BasicButton::Kind kind,
                                 const std::string& face, int order, const std::string& altFace) {
    engine::GameObject& object = scene.createObject(name);
    auto& button = object.addComponent<BasicButton>();
    button.setKind(kind);
    const std::string& alt = altFace.empty() ? face : altFace;
    button.up_sprite = art(face + "_up");
    button.over_sprite = art(face + "_over");
    button.alt_up_sprite = art(alt + "_up");
    button.alt_over_sprite = art(alt + "_over");
    addSprite(object, button.up_sprite, LAYER_GUI, order);
    return object;
}

}  // namespace content
