// Fontconfig keeps its font cache for the life of the process (Pango's font map holds it), and libdbus
// keeps what SDL's video start asked of it when no display answers; the leak checker of sanitizer builds
// would report them at exit, so they are silenced for the test binary.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
