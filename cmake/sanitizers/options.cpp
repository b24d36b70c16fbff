// What the sanitizers' run-time libraries ask every program of a sanitized build as it starts.

#define TALVINE_HOOK extern "C" [[gnu::visibility("default"), gnu::no_sanitize_thread]] const char*
#define TALVINE_LOG_OPTIONS "log_path='" TALVINE_REPORT_DIR "/report' log_exe_name=1 handle_abort=1"

TALVINE_HOOK __asan_default_options() {
    return TALVINE_LOG_OPTIONS " detect_stack_use_after_return=1 print_suppressions=0";
}

/// Beside the address sanitizer, GCC's library writes only to standard error. Aborting makes the
/// other one file the stack.
TALVINE_HOOK __ubsan_default_options() {
    return TALVINE_LOG_OPTIONS " abort_on_error=1 handle_abort=0";
}

TALVINE_HOOK __tsan_default_options() {
    return TALVINE_LOG_OPTIONS;
}
