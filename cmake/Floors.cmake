# The floors of the house: one static library per folder, each declaring the
# floors below it that it may use. A file sees the headers of its own folder and
# of the folders its library links, nothing else: an include that runs up or
# sideways fails to compile. docs/architecture.md draws the same plan.
#
#   verify    whether a submitted replay earns its score (the score server's checkers)
#   replay    recording a run and playing it back
#   autoplay  the built-in player
#   content   the game put together: templates and scenes
#   scores    the online table and its screen
#   obstacles what comes up the slope, towards the ball and the bear
#   player    the bear and its snowball
#   ui        buttons, screens, displays, the shop
#   game      the session: controller, spawner, slope, settings, input, snow
#   progress  saved data and achievements
#   audio     the sound manager
#   services  the facades over the platform's services and adverts
#   engine    the 2D engine and its platform seams

# Each folder's headers are reached through a root of its own that holds only
# that folder, so that "ui/BasicButton.h" resolves for a floor that uses ui and
# for no other. Build settings a floor needs are generated beside it.
function(sb_floor_root target folder)
  set(root ${CMAKE_BINARY_DIR}/floors/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
  if(IS_DIRECTORY ${CMAKE_BINARY_DIR}/generated/${folder})
    set(generated ${CMAKE_BINARY_DIR}/floors-generated/${folder})
    if(NOT EXISTS ${generated}/${folder})
      file(MAKE_DIRECTORY ${generated})
      file(CREATE_LINK ${CMAKE_BINARY_DIR}/generated/${folder} ${generated}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC ${generated})
  endif()
endfunction()

# sb_floor(FOLDER USES floor...): the folder's library sb_FOLDER.
function(sb_floor folder)
  cmake_parse_arguments(FLOOR "" "" "USES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  add_library(sb_${folder} STATIC ${sources})
  sb_floor_root(sb_${folder} ${folder})
  target_link_libraries(sb_${folder} PUBLIC ${FLOOR_USES} PRIVATE sb_warnings)
  set(SB_FLOORS ${SB_FLOORS} sb_${folder} PARENT_SCOPE)
endfunction()

set(SB_FLOORS)
add_subdirectory(${PROJECT_SOURCE_DIR}/engine ${CMAKE_BINARY_DIR}/engine)
sb_floor(services  USES engine)
sb_floor(audio     USES sb_services engine)
sb_floor(progress  USES sb_services engine)
sb_floor(game      USES sb_progress sb_audio sb_services engine)
sb_floor(ui        USES sb_game sb_progress sb_audio sb_services engine)
sb_floor(player    USES sb_ui sb_game sb_progress sb_audio engine)
sb_floor(obstacles USES sb_player sb_game sb_progress sb_audio engine)
sb_floor(scores    USES sb_ui sb_game sb_services engine)
sb_floor(content   USES sb_scores sb_ui sb_player sb_obstacles sb_game sb_progress sb_audio sb_services engine)
sb_floor(autoplay  USES sb_player sb_obstacles sb_ui sb_game sb_services engine)
sb_floor(replay    USES sb_content engine)
sb_floor(verify    USES sb_replay sb_content sb_game engine)
# An installed game, or score server, finds the assets from its own prefix
# (content/AssetsPlace), wherever the install put it.
file(RELATIVE_PATH sb_assets_from_bindir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/skellow-brumb/assets)
target_compile_definitions(sb_content PRIVATE SB_ASSETS_FROM_BINDIR="${sb_assets_from_bindir}")

# The whole game, as the launcher, the browser page, the tests and the
# benchmarks link it.
add_library(autoplay ALIAS sb_autoplay)
add_library(game INTERFACE)
target_link_libraries(game INTERFACE sb_replay sb_content)
