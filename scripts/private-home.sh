# Sourced by the scripts that run tests: use_private_home makes a home folder of the run's own and points HOME,
# XDG_CACHE_HOME, XDG_RUNTIME_DIR and TMPDIR into it. HOME alone is not enough: where XDG_CACHE_HOME is unset,
# Mesa keeps its shader cache under the home folder of the user's passwd entry (the real ~/.cache), not under
# $HOME. The other libraries the tests run (Qt, fontconfig, GLib, PulseAudio, QtWebEngine, gdb, OpenSSL) find the
# home by $HOME. XDG_CONFIG_HOME and XDG_DATA_HOME stay unset, so a test that points HOME at a folder of its own
# keeps its settings and data there, as before. The caller removes "$HOME" at its end.
#
#   use_private_home PREFIX    PREFIX names the folder made in /tmp (PREFIX.XXXXXX)
use_private_home() {
    export HOME="$(mktemp -d "/tmp/$1.XXXXXX")"
    export XDG_CACHE_HOME="$HOME/.cache"; mkdir -p "$XDG_CACHE_HOME"
    export XDG_RUNTIME_DIR="$HOME/run"; mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    export TMPDIR="$HOME/tmp"; mkdir -p "$TMPDIR"
}
