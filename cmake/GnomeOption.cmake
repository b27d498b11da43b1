# Whether to build the backend for GNOME's compositor (Mutter): on by default
# where Qt's D-Bus module and the PipeWire client library are installed.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(PIPEWIRE QUIET IMPORTED_TARGET libpipewire-0.3)
endif()
find_package(Qt6 QUIET COMPONENTS DBus)

set(_tileplayer_gnome_found OFF)
if(PIPEWIRE_FOUND AND Qt6DBus_FOUND)
  set(_tileplayer_gnome_found ON)
endif()
option(TILEPLAYER_GNOME "Build the Wayland backend for GNOME's compositor, Mutter"
       ${_tileplayer_gnome_found})
if(TILEPLAYER_GNOME AND NOT _tileplayer_gnome_found)
  message(FATAL_ERROR "the GNOME backend needs libpipewire-0.3-dev and Qt's D-Bus module "
                      "(qt6-base-dev); or configure with -DTILEPLAYER_GNOME=OFF")
endif()
