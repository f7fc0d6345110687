#pragma once
// HighScoreLine: one row of the online score table — rank, name and score as
// three texts over the row's strip, drawn just above it. The scores screen
// fills it when a page arrives.

#include "engine/GameObject.h"
#include "engine/Math.h"

#include <string>

class HighScoreLine final : public engine::Component {
public:
    // The text template (a text mesh with a SortingLayerExposer).
    std::string txtMeshPF;
    engine::Ref<engine::GameObject> rankTxt;
    engine::Ref<engine::GameObject> nameTxt;
    engine::Ref<engine::GameObject> scoreTxt;

    // Centred on the strip's rank pad, where "10." fits as well as "9.".
    static constexpr engine::Vec3 RANK_AT{-0.71f, 0.06f, 0};
    static constexpr engine::Vec3 NAME_AT{-0.35f, 0.06f, 0};
    static constexpr engine::Vec3 SCORE_AT{0.45f, 0.06f, 0};

    void awake() override;

    void displayRank(const std::string& str);
    void displayName(const std::string& str);
    void displayScore(const std::string& str);

    // What a text of the row shows ("" when it is missing).
    static std::string textOf(const engine::Ref<engine::GameObject>& text);
    // Sets a text's characters, tolerating a missing one.
    static void setText(const engine::Ref<engine::GameObject>& text, const std::string& str);
    // A text from `templateName` as a child of `parent` at `local`, one sorting
    // order above the parent's own picture on the same layer.
    static engine::GameObject* makeText(engine::GameObject& parent, const std::string& templateName, engine::Vec3 local);
};
