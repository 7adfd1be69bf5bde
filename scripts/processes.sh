# Sourced by the scripts that find the processes they started by a mark in the environment (every process
# inherits it: QProcess and fork/exec keep the environment), however they were started.
#
#   marked_processes MARK [PID...]   the processes whose environment holds the line MARK ("NAME=value"),
#                                    apart from this shell, the calling subshell and the PIDs named
#   command_line PID                 the process's command line, words separated by blanks
marked_processes() {
    local mark="$1" pid environ
    shift
    for environ in /proc/[0-9]*/environ; do
        pid="${environ#/proc/}"; pid="${pid%/environ}"
        [ "$pid" = "$$" ] && continue
        [ "$pid" = "$BASHPID" ] && continue
        case " $* " in *" $pid "*) continue ;; esac
        # (A process may end between the listing and the read: its file is gone then, quietly.)
        if { tr '\0' '\n' < "$environ"; } 2>/dev/null | grep -qxF "$mark"; then
            echo "$pid"
        fi
    done
}

command_line() { { tr '\0' ' ' < "/proc/$1/cmdline"; } 2>/dev/null; }
