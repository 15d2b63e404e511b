// Linked into every executable of the sanitizer build: the options each sanitizer starts with
// unless the environment says otherwise. The runtimes call these before main(), from their own
// start-up; they must not allocate or touch anything of the program.

extern "C" {

const char *__asan_default_options()
{
    // Leaks are looked for at exit (LeakSanitizer); an error's report names the threads too.
    return "detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1";
}

const char *__lsan_default_options()
{
    return "suppressions=" REELVIEW_SANITIZER_SUPPRESSIONS ":print_suppressions=0";
}

const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

} // extern "C"
