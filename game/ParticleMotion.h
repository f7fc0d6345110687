#pragma once
// How a flake of thrown snow moves: carried along with the slope at the game
// speed plus its own push, falling under its gravity (per frame, as the snow
// is tuned). True once it has left the screen and should go.

#include "engine/GameObject.h"

class GameController;

bool driftAndFall(engine::Transform& transform, const GameController& gc, float vx, float& vy, float gravity);
