# Shared by the run and test commands (sourced): how a build folder is configured.

# configure <build folder> <cmake options...>: Ninja for a new folder; a folder configured
# earlier keeps the generator it has.
configure()
{
    _dir="$1"
    shift
    if [ -f "$_dir/CMakeCache.txt" ]; then
        cmake -S . -B "$_dir" "$@"
    else
        cmake -G Ninja -S . -B "$_dir" "$@"
    fi
}
