#include "scores/SubmitController.h"

#include "engine/Scene.h"
#include "scores/HighScoreLine.h"

void SubmitController::awake() {
    nameTxt = HighScoreLine::makeText(gameObject(), inputTxtPF, NAME_AT);
    engine::GameObject* button = scene().instantiate(submitBtnPF, {}, 0, &transform());
    if (button != nullptr) {
        // The name is the button's kind; it is read on the button's first frame.
        button->name = "submit_score";
        button->transform().localPosition = SUBMIT_AT;
    }
    _submitBtn = button;
}
