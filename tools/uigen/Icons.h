#pragma once
// The glyphs painted on buttons and notices, each built from Cairo paths in a
// box from -1 to 1 (y down) and painted through an IconPen, so any of them can
// sit on any button face at any size.

#include "tools/uigen/UiKit.h"

namespace uigen::icons {

void play(const IconPen& p);        // a play triangle
void retry(const IconPen& p);       // a circular arrow
void replay(const IconPen& p);      // a play triangle in a circular arrow (watch a run again)
void home(const IconPen& p);        // a house
void share(const IconPen& p);       // three linked dots
void trophy(const IconPen& p);      // a cup on a stand (score tables)
void medal(const IconPen& p);       // a star medal on a ribbon (achievements)
void cart(const IconPen& p);        // a shopping cart
void grid(const IconPen& p);        // four tiles (more games)
void person(const IconPen& p);      // head and shoulders (sign-in)
void speaker(const IconPen& p);     // a speaker with sound waves
void speakerMuted(const IconPen& p);
void note(const IconPen& p);        // a pair of quavers
void noteMuted(const IconPen& p);
void arrowLeft(const IconPen& p);   // a chunky arrow
void arrowRight(const IconPen& p);
void chevronLeft(const IconPen& p); // a thick chevron
void chevronRight(const IconPen& p);
void gear(const IconPen& p);        // a cog wheel
void menu(const IconPen& p);        // three bars
void check(const IconPen& p);       // a tick
void cross(const IconPen& p);       // an X
void lock(const IconPen& p);        // a padlock
void minus(const IconPen& p);       // a bar (turn down)
void plus(const IconPen& p);        // a cross of bars (turn up)
void exclamation(const IconPen& p); // "!"
void send(const IconPen& p);        // a paper plane (submit)

// The "muted" mark laid over an icon: a red slash with its own outline.
void mutedSlash(const IconPen& p);

}  // namespace uigen::icons
