# Project-wide warnings, and the sanitizer flags for the optional ASan+UBSan build.
add_library(sb_warnings INTERFACE)
target_compile_options(sb_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror -Wshadow)

# Called after the build-time generators are added: they are tools, not the
# game, and the sanitizers would only slow every build down.
macro(sb_enable_sanitizers)
  if(SB_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
endmacro()
