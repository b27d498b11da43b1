# Warnings and sanitizers shared by every target of the project.
add_library(tileplayer_options INTERFACE)
if(MSVC)
  # The sources are UTF-8 ("找不到！"), and the hue arithmetic needs the
  # compiler's exact floating-point model.
  target_compile_options(tileplayer_options INTERFACE /W4 /utf-8 /fp:precise)
  if(TILEPLAYER_WERROR)
    target_compile_options(tileplayer_options INTERFACE /WX)
  endif()
else()
  target_compile_options(tileplayer_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                                                      -Wnon-virtual-dtor -Wold-style-cast)
  if(TILEPLAYER_WERROR)
    target_compile_options(tileplayer_options INTERFACE -Werror)
  endif()
endif()
if(TILEPLAYER_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(tileplayer_options INTERFACE ${_san})
  target_link_options(tileplayer_options INTERFACE ${_san})
endif()
