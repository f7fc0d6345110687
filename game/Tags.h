#pragma once
// The tags the game's objects carry and are found by. The templates set them
// and the behaviours look them up through these names only, so a misspelt tag
// fails to compile instead of finding nothing.

#include "engine/Scene.h"

namespace tags {

inline constexpr const char* GAME_CONTROLLER = "GameController";  // the session (GameController)
inline constexpr const char* MAIN_CAMERA = engine::MAIN_CAMERA_TAG;
inline constexpr const char* PLAYER = "Player";                  // the bear
inline constexpr const char* BALL = "Ball";                      // the snowball the bear rides
inline constexpr const char* BALL_ROT_LAYER = "BallRotLayer";    // the ball's turning picture
inline constexpr const char* BALL_OVERLAY = "BallOverlay";       // the ball's shading, which does not turn
inline constexpr const char* OBSTICAL = "Obstical";              // everything the bear must not touch
inline constexpr const char* COIN = "Coin";                      // what the bear collects
inline constexpr const char* HILL = "Hill";                      // the far hill that rises with the run
inline constexpr const char* SCORE = "Score";                    // the run's score on the ball
inline constexpr const char* START = "Start";                    // the title's blinking start prompt
inline constexpr const char* MENU = "Menu";                      // the menu panel that is up
inline constexpr const char* COG = "Cog";                        // the pause/credits cog
inline constexpr const char* REPLAY_MARK = "ReplayMark";        // the mark over a run being played back
inline constexpr const char* HIGH_SCORE_TABLE = "HighScoreTable";  // the online score table's client

}  // namespace tags
