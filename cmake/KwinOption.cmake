# Whether to build the backend for KDE Plasma's compositor (KWin): on by default
# where the Wayland pieces of the wlroots backend (WlrootsOption.cmake, included
# first) and Qt's D-Bus module are installed.
find_package(Qt6 QUIET COMPONENTS DBus)

set(_tileplayer_kwin_found OFF)
if(_tileplayer_wayland_found AND Qt6DBus_FOUND)
  set(_tileplayer_kwin_found ON)
endif()
option(TILEPLAYER_KWIN "Build the Wayland backend for KDE Plasma's compositor, KWin"
       ${_tileplayer_kwin_found})
if(TILEPLAYER_KWIN AND NOT _tileplayer_kwin_found)
  message(FATAL_ERROR "the KWin backend needs libwayland-dev, libwayland-bin, wayland-protocols, "
                      "plasma-wayland-protocols and Qt's D-Bus module (qt6-base-dev); "
                      "or configure with -DTILEPLAYER_KWIN=OFF")
endif()

# The Wayland connection both Wayland backends share (desktop/wayland/).
set(TILEPLAYER_WAYLAND OFF)
if(TILEPLAYER_WLROOTS OR TILEPLAYER_KWIN)
  set(TILEPLAYER_WAYLAND ON)
  # wayland-scanner writes C; enabled here, at the top, for every directory below.
  enable_language(C)
  include(WaylandScanner)
endif()
