// Fontconfig keeps its font cache for the life of the process (Pango's font map holds it); the leak
// checker of sanitizer builds would report it at exit, so it is silenced for the test binary.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
