# Build settings: identifiers and hosts that differ between builds. Each is a
# cache variable, so a build can override it at configure time with -D.
set(SB_APP_ID "com.skellowbrumb.game" CACHE STRING "Application identifier (reverse domain)")
set(SB_DEFAULT_PLATFORM "android" CACHE STRING "Platform the build answers to: android, ios or web")
set(SB_LEADERBOARD_ID "com.skellowbrumb.game.highscores" CACHE STRING "Platform leaderboard identifier")
set(SB_GOOGLE_ACH_IDS "CgkIsb_ach01;CgkIsb_ach02;CgkIsb_ach03;CgkIsb_ach04;CgkIsb_ach05;CgkIsb_ach06;CgkIsb_ach07;CgkIsb_ach08;CgkIsb_ach09;CgkIsb_ach10;CgkIsb_ach11;CgkIsb_ach12;CgkIsb_ach13;CgkIsb_ach14;CgkIsb_ach15"
    CACHE STRING "The fifteen Android game-service achievement identifiers, in achievement order, separated by ;")
set(SB_DOWNLOAD_HOST "www.zentavo.example" CACHE STRING "Host of the game's download page, named in the share text")
set(SB_AD_APP_KEY "8f3b1c6d2" CACHE STRING "Ad-mediation app key (nine hexadecimal characters)")
# Platform services and adverts: the advert configuration document, the
# maker's page of other games, the desktop advert SDK's mode, and the maker's
# Android plug-in package. The configuration document is empty here, so the
# game asks no server for it and keeps its built-in policy; a packager whose
# build shows adverts sets it (host and file; the path starts /dev/edjjikhffgvh/).
set(SB_ADS_CONFIG_URL "" CACHE STRING "Advert configuration document (http, https or file://); empty: none is fetched")
# A build folder configured before this default was emptied still holds the
# old placeholder host, which never was a server: it goes too.
if(SB_ADS_CONFIG_URL STREQUAL "https://ads.skellowbrumb.example/dev/edjjikhffgvh/ads_config.xml")
  set_property(CACHE SB_ADS_CONFIG_URL PROPERTY VALUE "")
endif()
set(SB_MORE_ZENTAVO_URL "https://play.google.com/store/apps/dev?id=zentavo.example" CACHE STRING "The maker's developer page in the app store")
set(SB_AD_MODE "none" CACHE STRING "Desktop advert SDK: none (no adverts) or house (the game's own advert)")
set(SB_ANDROID_NATIVE_PACKAGE "com.zentavo.nativecode" CACHE STRING "Package of the maker's Android plug-in class AndroidNativeCode")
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
# The address of the game's web page: the desktop's share text links a best
# run to it (<page>?replay=...). Empty: no link is offered.
set(SB_PAGE_URL "" CACHE STRING "The game's web page (http:// or https://), where shared replay links lead; empty: none")
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/content/BuildSettings.h @ONLY)
# Each floor that needs a setting includes only the small header of its use.
configure_file(${CMAKE_CURRENT_LIST_DIR}/ServiceIds.h.in ${CMAKE_BINARY_DIR}/generated/services/ServiceIds.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/AdSettings.h.in ${CMAKE_BINARY_DIR}/generated/services/AdSettings.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ScoreServerSettings.h.in ${CMAKE_BINARY_DIR}/generated/scores/ScoreServerSettings.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/PageSettings.h.in ${CMAKE_BINARY_DIR}/generated/replay/PageSettings.h @ONLY)
