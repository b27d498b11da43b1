# Sourced by the scripts that run Windows programs under Wine on the X display
# in $DISPLAY: wine_session_start PREFIX LOG starts a Wine session in a prefix
# of the build's own and waits until it is ready; wine_session_end ends it.
# Wine runs as it would on a desktop of its own (never its virtual desktop,
# whose capture would see only Wine's background), with Mono and Gecko left out.

wine_session_start() {
  export WINEPREFIX=$1
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINEDEBUG=-all
  local log=$2 start=$SECONDS
  # A wineserver that a program starts holds its caller's output pipe open
  # after the program ends, and the caller waits for it: so one is started
  # first and kept. One left over from a run that was cut short knows another
  # display.
  wineserver -k >/dev/null 2>&1 || true
  {
    wineboot --init
    wineserver -w
    wineserver -p
    wine cmd /c exit
  } >"$log" 2>&1 || { cat "$log" >&2; echo "tileplayer: Wine did not start" >&2; return 1; }
  echo "tileplayer: Wine ready in $((SECONDS - start)) s"
}

wine_session_end() {
  wineserver -k >/dev/null 2>&1 || true
}
