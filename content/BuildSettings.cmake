# Build settings: identifiers and hosts that differ between builds. Each is a
# cache variable, so a build can override it at configure time with -D.
set(SB_APP_ID "com.skellowbrumb.game" CACHE STRING "Application identifier (reverse domain)")
set(SB_DEFAULT_PLATFORM "android" CACHE STRING "Platform the build answers to: android, ios or web")
set(SB_LEADERBOARD_ID "com.skellowbrumb.game.highscores" CACHE STRING "Platform leaderboard identifier")
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/content/BuildSettings.h @ONLY)
