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
# Optimised Linux builds, the Debian package's among them, are hardened as
# Debian's own packages are: fortified C library calls, stack protectors, and
# every symbol bound at start so that the relocations can be made read-only.
# The sanitizers check more than fortification does, and a compiler that
# fortifies by default is given one definition, not a second one.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT TILEPLAYER_SANITIZE AND NOT MSVC)
  set(_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  target_compile_options(tileplayer_options INTERFACE
    $<${_optimised}:-U_FORTIFY_SOURCE> $<${_optimised}:-D_FORTIFY_SOURCE=2>
    $<${_optimised}:-fstack-protector-strong>)
  target_link_options(tileplayer_options INTERFACE $<${_optimised}:LINKER:-z,relro,-z,now>)
endif()
