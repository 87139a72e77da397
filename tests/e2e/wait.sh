# Sourced by the end-to-end scripts.
# wait_for <command> <tries>: runs the shell command (functions of the caller included) every
# 0.2 s until it succeeds; fails after that many tries.
wait_for() {
    _try=0
    while [ $_try -lt "$2" ]; do
        eval "$1" >/dev/null 2>&1 && return 0
        sleep 0.2
        _try=$((_try + 1))
    done
    return 1
}
