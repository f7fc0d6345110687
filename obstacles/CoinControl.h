#pragma once
// CoinControl: marks the coin template. A coin is otherwise an ordinary
// ObsticalBasic of kind coin (tag "Coin"): it rides the slope and the ball
// like any obstacle, gives no point, and the bear collects it on contact.

#include "engine/GameObject.h"

class CoinControl final : public engine::Component {};
