// The font configuration library keeps the parse state of its configuration files for
// the life of the process and never frees it; every test that creates a widget or lays out
// a text loads the font database and would report it. The PDF library keeps what it
// allocated while trying to open a damaged file when the attempt fails (inside its own
// loader, out of reach of its caller), which the test of damaged files shows. Only those
// libraries' own allocations are excused.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libQt6Pdf.so\n";
}
