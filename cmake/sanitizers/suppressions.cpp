// The leaks that the leak checker is told of as each program of a sanitized build starts, fuzz
// targets included: they are the libraries' own.

extern "C" [[gnu::visibility("default"), gnu::no_sanitize_thread]] const char*
__lsan_default_suppressions() {
    return
        // Fontconfig links its settings by offsets, which the leak checker cannot follow.
        "leak:libfontconfig\n"
        // Qt loses some fallback font engines, and a D-Bus string when it finds no session bus.
        "leak:QFontconfigDatabase::fontEngineMulti\n"
        "leak:libdbus-1\n";
}
