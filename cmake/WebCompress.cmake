# Writes a gzip copy beside each of the page's FILES (run with cmake -P, given
# FILES separated by commas), which the page's server sends to a browser that takes
# gzip. A copy that is not at least a twentieth smaller (pictures and Ogg are
# compressed already) is not kept, and a copy left from an older build goes.
if(NOT FILES)
  message(FATAL_ERROR "usage: cmake -DFILES=a.wasm,b.js -P WebCompress.cmake")
endif()
string(REPLACE "," ";" files "${FILES}")
foreach(f IN LISTS files)
  file(REMOVE ${f}.gz)
  execute_process(COMMAND gzip -9 -n -c ${f} OUTPUT_FILE ${f}.gz RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${f}")
  endif()
  file(SIZE ${f} plain)
  file(SIZE ${f}.gz packed)
  math(EXPR packed20 "${packed} * 20")
  math(EXPR plain19 "${plain} * 19")
  if(NOT packed20 LESS plain19)
    file(REMOVE ${f}.gz)
  endif()
endforeach()
