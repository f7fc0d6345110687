#include "progress/Achievements.h"

void Achievements::setPlayDay(bool b) { calls.push_back(std::string("setPlayDay ") + (b ? "true" : "false")); }

void Achievements::scoreHandler(int score) { calls.push_back("scoreHandler " + std::to_string(score)); }

void Achievements::saveGrindNumbers() { calls.push_back("saveGrindNumbers"); }

void Achievements::resetGrindNumbers() { calls.push_back("resetGrindNumbers"); }

void Achievements::tripped(int id) { calls.push_back("tripped " + std::to_string(id)); }

void Achievements::supermanHandler() { calls.push_back("supermanHandler"); }

void Achievements::ballJumpHandler(bool fiveInARow) {
    calls.push_back(std::string("ballJumpHandler ") + (fiveInARow ? "true" : "false"));
}
