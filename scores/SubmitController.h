#pragma once
// SubmitController: the name-entry panel under the score table — a white
// field showing the name typed so far and the submit button beside it. It has
// no behaviour of its own each frame: the scores screen writes the typed name
// (and the blinking cursor) into its text.

#include "engine/GameObject.h"
#include "engine/Math.h"

#include <string>

class SubmitController final : public engine::Component {
public:
    std::string submitBtnPF;
    engine::Ref<engine::GameObject> _submitBtn;
    std::string inputTxtPF;
    engine::Ref<engine::GameObject> nameTxt;

    static constexpr engine::Vec3 NAME_AT{-0.38f, 0.05f, 0};
    static constexpr engine::Vec3 SUBMIT_AT{0.65f, 0, 0};

    void awake() override;
};
