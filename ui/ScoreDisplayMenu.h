#pragma once
// A number in sprite digits on a menu: the run's score and the best score on
// the game-over menu, the best score on the scores screen. Centred on where its
// object stood on its first frame; the owner sets the number, the font and the
// digits' sorting order right after creating it. A display with a fit width
// (the box drawn round it on the panel) shrinks a number too wide for that box
// until it fits, so four digits stay inside a box drawn for three.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "ui/DigitRow.h"

#include <string>

class ScoreDisplayMenu final : public engine::Component {
public:
    std::string digitPF = "digitPF";
    digitrow::Digits _digits;
    int _digitSortingOrder = -1;  // applied to new digits when 0 or more
    std::string _digitLayerName = "GUI";
    float _spacer = 0.02f;
    bool useLargeFont = false;
    int numToDisplay = 0;
    engine::Vec3 _startPos;
    // The widest the number may be drawn, in world units; 0 for no limit.
    float fitWidth = 0;

    void start() override;

    void addDigits();
    void displayInt(int num);
    void resetDisplay();
    // Sorting order of the digits: now if they exist, else when they are made.
    void setDigitSortingLayer(int orderInt);
    // Moves the digits to the layer held in _digitLayerName when they exist;
    // before that it only stores `layerName` there.
    void setDigitSortingLayerName(const std::string& layerName);

private:
    engine::GameObject* makeDigit(int index);
};
