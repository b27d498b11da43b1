# Warnings and sanitizers shared by every target of the project.
add_library(tileplayer_options INTERFACE)
target_compile_options(tileplayer_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                                                    -Wnon-virtual-dtor -Wold-style-cast)
if(TILEPLAYER_WERROR)
  target_compile_options(tileplayer_options INTERFACE -Werror)
endif()
if(TILEPLAYER_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(tileplayer_options INTERFACE ${_san})
  target_link_options(tileplayer_options INTERFACE ${_san})
endif()
