# The browser build: the engine with its web backend (engine/platform/web), the
# game library unchanged, and the page's WebAssembly module. Configure it on its
# own with Emscripten, after a desktop build has generated the assets:
#
#     emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release
#     cmake --build build-web
#
# ./web.sh does both, then serves the page.

set(SB_WEB_ASSETS_DIR ${PROJECT_SOURCE_DIR}/build/web-assets CACHE PATH
    "Generated assets to pack into the page (a desktop build writes them)")

# stb_image comes from Debian's libstb-dev; only its two headers are put on the
# include path, never the rest of /usr/include.
set(sb_stb_dir ${CMAKE_BINARY_DIR}/stb)
file(MAKE_DIRECTORY ${sb_stb_dir})
foreach(header stb_image.h stb_image_write.h stb_vorbis.h)
  if(EXISTS /usr/include/stb/${header})
    configure_file(/usr/include/stb/${header} ${sb_stb_dir}/${header} COPYONLY)
  else()
    message(FATAL_ERROR "/usr/include/stb/${header} is missing: apt-get install libstb-dev")
  endif()
endforeach()

# stb_vorbis decodes the music; the desktop links Debian's compiled libstb, the
# page compiles the same source itself.
file(WRITE ${sb_stb_dir}/stb_vorbis_impl.c "#include \"stb_vorbis.h\"\n")
add_library(stb_vorbis STATIC ${sb_stb_dir}/stb_vorbis_impl.c)
target_compile_options(stb_vorbis PRIVATE -w)

# What the engine's web backend needs to compile (the linker flags go on the page's module).
function(sb_web_engine_options target)
  target_include_directories(${target} SYSTEM PRIVATE ${sb_stb_dir})
  target_link_libraries(${target} PRIVATE stb_vorbis)
endfunction()

include(${PROJECT_SOURCE_DIR}/cmake/Floors.cmake)

if(NOT EXISTS ${SB_WEB_ASSETS_DIR}/manifest)
  message(WARNING "No generated assets in ${SB_WEB_ASSETS_DIR}: build the desktop game first (scripts/build.sh)")
endif()

# The page's assets in five packages (cmake/WebPackages.cmake): the first is
# packed into skellow-brumb.data and mounted at /assets before the game starts;
# the title's, its music, the rest of the intro and the rest are fetched by the
# page one after the other while the intro plays, each into the same /assets.
# Each file of the site that gzip makes smaller has a gzip copy beside it
# (cmake/WebCompress.cmake) for the server to send.

set(sb_packages ${CMAKE_BINARY_DIR}/packages)
file(GLOB_RECURSE sb_web_asset_files CONFIGURE_DEPENDS ${SB_WEB_ASSETS_DIR}/*)
set(sb_packages_stamp ${sb_packages}/split.stamp)
add_custom_command(OUTPUT ${sb_packages_stamp}
  COMMAND ${CMAKE_COMMAND} -DSRC=${SB_WEB_ASSETS_DIR} -DOUT=${sb_packages} -P ${PROJECT_SOURCE_DIR}/cmake/WebPackages.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${sb_packages_stamp}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/WebPackages.cmake ${sb_web_asset_files}
  COMMENT "Splitting the page's assets into its packages")
add_custom_target(web-packages DEPENDS ${sb_packages_stamp})
set(sb_file_packager ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py)
if(NOT EXISTS ${sb_file_packager})
  set(sb_file_packager /usr/share/emscripten/tools/file_packager.py)
endif()
set(sb_later_packages)
foreach(pack title music intro rest)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site/${pack}.data ${CMAKE_BINARY_DIR}/site/${pack}.js
    COMMAND python3 ${sb_file_packager} ${pack}.data --preload ${sb_packages}/${pack}@/assets --js-output=${pack}.js
    COMMAND ${CMAKE_COMMAND} -DFILES=${pack}.data,${pack}.js -P ${PROJECT_SOURCE_DIR}/cmake/WebCompress.cmake
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/site
    DEPENDS ${sb_packages_stamp} ${PROJECT_SOURCE_DIR}/cmake/WebCompress.cmake
    COMMENT "Packing the page's ${pack} assets")
  list(APPEND sb_later_packages ${CMAKE_BINARY_DIR}/site/${pack}.data)
endforeach()
add_custom_target(web-later-packages ALL DEPENDS ${sb_later_packages})

# The page's module. The launch options come from the page's address.
add_executable(skellow-brumb-web ${PROJECT_SOURCE_DIR}/web/WebMain.cpp ${PROJECT_SOURCE_DIR}/web/PageReplay.cpp
               ${PROJECT_SOURCE_DIR}/app/CommandLine.cpp)
target_include_directories(skellow-brumb-web PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(skellow-brumb-web PRIVATE autoplay game engine sb_warnings)
add_dependencies(skellow-brumb-web web-packages)
set_target_properties(skellow-brumb-web PROPERTIES
  OUTPUT_NAME skellow-brumb
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
target_link_options(skellow-brumb-web PRIVATE
  -sUSE_GLFW=3 -sFETCH=1 -lopenal
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_sb_page_covered,_sb_controls]
  -sEXPORTED_RUNTIME_METHODS=[UTF8ToString,FS_createPath,FS_createDataFile,FS_createPreloadedFile,addRunDependency,removeRunDependency]
  -sEXIT_RUNTIME=0
  "--preload-file=${sb_packages}/first@/assets")
set_property(TARGET skellow-brumb-web APPEND PROPERTY LINK_DEPENDS ${sb_packages_stamp})
add_custom_command(TARGET skellow-brumb-web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DFILES=skellow-brumb.js,skellow-brumb.wasm,skellow-brumb.data -P ${PROJECT_SOURCE_DIR}/cmake/WebCompress.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/site
  COMMENT "Compressing the page's module")
# Debian's emscripten runs its JavaScript optimiser with whatever node is on
# PATH; a node from elsewhere does not look in Debian's module folder by itself.
if(IS_DIRECTORY /usr/share/nodejs/acorn)
  set_property(TARGET skellow-brumb-web PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()

# The page shell next to the module.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/site/index.html
  DEPENDS ${PROJECT_SOURCE_DIR}/web/index.html)
add_custom_target(web-page ALL DEPENDS ${CMAKE_BINARY_DIR}/site/index.html)
