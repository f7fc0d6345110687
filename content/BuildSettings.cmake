# Build settings: identifiers and hosts that differ between builds. Each is a
# cache variable, so a build can override it at configure time with -D.
set(SB_APP_ID "com.skellowbrumb.game" CACHE STRING "Application identifier (reverse domain)")
set(SB_DEFAULT_PLATFORM "android" CACHE STRING "Platform the build answers to: android, ios or web")
set(SB_LEADERBOARD_ID "com.skellowbrumb.game.highscores" CACHE STRING "Platform leaderboard identifier")
set(SB_AD_APP_KEY "8f3b1c6d2" CACHE STRING "Ad-mediation app key (nine hexadecimal characters)")
# The online score table: its server, the game's name there, and the cipher
# both sides share (a key and two orders of the same 41 characters a-z, 0-9 and
# "_:/.-", each exactly once; a non-integer start value; a fractional addend).
set(SB_SCORE_SERVER "https://scores.skellowbrumb.example" CACHE STRING "Score server base address (http:// or https://)")
set(SB_SCORE_GAME_ID "edjjikhffgvh" CACHE STRING "The game's name on the score server")
set(SB_SCORE_CIPHER_KEY "l4_u-mjds/wgnqfkh620otaz3i.5eyrc179x:pb8v" CACHE STRING "Score cipher key (41 distinct alphabet characters)")
set(SB_SCORE_CIPHER_PLAIN "6z0ukhimwpyer-sga4fc38:9ln71d52tob._xjqv/" CACHE STRING "Score cipher plain alphabet order")
set(SB_SCORE_CIPHER_MAPPED "sih2pgfe.ct639u:87-lz/wkam450bv1jnoyrxq_d" CACHE STRING "Score cipher enciphered alphabet order")
set(SB_SCORE_CIPHER_START "3.7" CACHE STRING "Score cipher start value (not a whole number)")
set(SB_SCORE_CIPHER_ADDEND "0.381966" CACHE STRING "Score cipher per-character addend (fractional)")
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/content/BuildSettings.h @ONLY)
