#pragma once
// The groups of interface pictures, one drawing function per group. Each
// writes its pictures through the Output and depends on nothing but the kit,
// so the groups can be drawn side by side on separate threads.

#include "tools/uigen/UiKit.h"

namespace uigen {

void drawDigits(Output& out);    // Sprites/UI/Digits, Sprites/UI/Letters
void drawButtons(Output& out);   // Sprites/UI/Buttons, Sprites/UI/Cog, Sprites/UI/Dropdown
void drawTitle(Output& out);     // Sprites/UI/Title
void drawMenus(Output& out);     // Sprites/UI/GameOver, Pause, Warning, Attention, Icons, Overlay
void drawHints(Output& out);     // Sprites/UI/Hints
void drawShop(Output& out);      // Sprites/UI/Shop
void drawScores(Output& out);    // Sprites/UI/Scores
void drawCredits(Output& out);   // Sprites/UI/Credits
void drawOptions(Output& out);   // Sprites/UI/Options, Sprites/UI/Cues, the options button

}  // namespace uigen
