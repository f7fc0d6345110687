# Splits the page's assets into the packages the page fetches one after
# another (run with cmake -P, given SRC and OUT):
#   first  the intro's first pictures and the drawn sizes of every picture:
#          the first frame waits for it;
#   title  what the title screen shows and its buttons' sounds, fetched while
#          the intro plays, so that a player who taps the intro away soon has
#          the title;
#   music  the title's music, which comes in where it would be by then;
#   intro  the rest of the intro and its jingle, still ahead of a player who
#          watches it;
#   rest   everything else, with the mark that tells the game every file has come.
# A picture or sound missing from a package the game needs waits for the next
# one: the game holds the frame and the page shows its loading bar until it comes.
# The generators' manifests go nowhere: nothing in the page reads them.
if(NOT SRC OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DSRC=web-assets -DOUT=packages -P WebPackages.cmake")
endif()
set(first_re "^(ZentavoIntro/bear_intro([1-9]|10)\\.|picture-sizes$)")
set(title_re "^(Sprites/(World|Title|Snow)/|Sprites/UI/(Title|Cog|Dropdown|Digits|Icons)/|Sprites/UI/Buttons/(Small/|(shop|scores|achievements|more_games|signin|music_on|music_off|sfx_on|sfx_off|yes|no|close)_)|Audio/SFX/btn_)")
set(music_re "^Audio/Music/menu_music\\.")
file(REMOVE_RECURSE ${OUT})
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f IN LISTS files)
  if(f MATCHES "contact-sheet|^manifest/")
    continue()
  elseif(f MATCHES "${first_re}")
    set(pack first)
  elseif(f MATCHES "${title_re}")
    set(pack title)
  elseif(f MATCHES "${music_re}")
    set(pack music)
  elseif(f MATCHES "^ZentavoIntro/|^Audio/SFX/zentavo\\.")
    set(pack intro)
  else()
    set(pack rest)
  endif()
  get_filename_component(dir ${f} DIRECTORY)
  file(COPY ${SRC}/${f} DESTINATION ${OUT}/${pack}/${dir})
endforeach()
file(WRITE ${OUT}/rest/all-files-here "")
