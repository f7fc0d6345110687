/*
 * Builds and fills one table row from three child texts made from the same template. awake creates
 * them through makeText, and the display methods then write into them through setText. A text that
 * could not be made leaves an empty reference, which setText ignores and textOf reads as an empty
 * string, so the rest of the row still works.
 */
#include "scores/HighScoreLine.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "ui/SortingLayerExposer.h"

engine::GameObject* HighScoreLine::makeText(engine::GameObject& parent, const std::string& templateName,
                                            engine::Vec3 local) {
    engine::GameObject* text = parent.scene().instantiate(templateName, {}, 0, &parent.transform());
    if (text == nullptr) {
        return nullptr;
    }
    // The text is made at the origin and placed afterwards, so that local counts relative to the
    // parent.
    text->transform().localPosition = local;
    // The text draws just above the picture it sits on.
    if (const auto* own = parent.getComponent<engine::Renderable>()) {
        // A strip at order 4 puts its text at 5. Without a picture or an exposer, the text keeps
        // the template's own sorting.
        if (auto* exposer = text->getComponent<SortingLayerExposer>()) {
            exposer->updateSortingOrder(own->sortingLayerName(), own->sortingOrder + 1);
        }
    }
    return text;
}

std::string HighScoreLine::textOf(const engine::Ref<engine::GameObject>& text) {
    const engine::GameObject* go = text.get();
    const engine::TextMesh* mesh = go != nullptr ? go->getComponent<engine::TextMesh>() : nullptr;
    return mesh != nullptr ? mesh->text : std::string();
}

void HighScoreLine::setText(const engine::Ref<engine::GameObject>& text, const std::string& str) {
    engine::GameObject* go = text.get();
    if (auto* mesh = go != nullptr ? go->getComponent<engine::TextMesh>() : nullptr) {
        mesh->text = str;
    }
}

void HighScoreLine::awake() {
    rankTxt = makeText(gameObject(), txtMeshPF, RANK_AT);
    // The rank sits centred on the strip's pad; name and score keep the template's anchor.
    if (auto* rank = rankTxt ? rankTxt->getComponent<engine::TextMesh>() : nullptr) {
        rank->anchor = engine::TextAnchor::UpperCenter;
    }
    nameTxt = makeText(gameObject(), txtMeshPF, NAME_AT);
    scoreTxt = makeText(gameObject(), txtMeshPF, SCORE_AT);
}

void HighScoreLine::displayRank(const std::string& str) { setText(rankTxt, str); }
void HighScoreLine::displayName(const std::string& str) { setText(nameTxt, str); }
void HighScoreLine::displayScore(const std::string& str) { setText(scoreTxt, str); }
