// The font configuration library keeps the parse state of its configuration files for
// the life of the process and never frees it; every test that creates a widget or lays out
// a text loads the font database and would report it. Only that library's own allocations
// are excused.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
