# Whether to build the backend for wlroots compositors (sway and its kin): on by
# default where the Wayland client library, its code generator and the protocol
# files are installed.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(WAYLAND_CLIENT QUIET IMPORTED_TARGET wayland-client)
  pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
endif()
find_program(WAYLAND_SCANNER wayland-scanner)
find_package(PlasmaWaylandProtocols QUIET)

set(_tileplayer_wayland_found OFF)
if(WAYLAND_CLIENT_FOUND AND WAYLAND_SCANNER AND WAYLAND_PROTOCOLS_DIR
   AND PlasmaWaylandProtocols_FOUND)
  set(_tileplayer_wayland_found ON)
endif()
option(TILEPLAYER_WLROOTS "Build the Wayland backend for wlroots compositors"
       ${_tileplayer_wayland_found})
if(TILEPLAYER_WLROOTS AND NOT _tileplayer_wayland_found)
  message(FATAL_ERROR "the Wayland backend needs libwayland-dev, libwayland-bin, "
                      "wayland-protocols and plasma-wayland-protocols; "
                      "or configure with -DTILEPLAYER_WLROOTS=OFF")
endif()
