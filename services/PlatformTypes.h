#pragma once
// The platforms a build can answer to. Readers branch on it: hover by mouse and
// the in-game score table exist on the web only.

enum class PlatformTypes { ios = 0, android = 1, web = 2 };

// The platform of this launch: the launch option "platform" (android, ios or
// web); anything else, or nothing, answers android. The game asks
// GameSettings::getPlatform(); the service facades below it ask here.
PlatformTypes launchPlatform();
