# The AddressSanitizer and UndefinedBehaviorSanitizer build (-DREELVIEW_SANITIZE=ON, `make
# test-sanitize`): Reelview's own code and its tests instrumented, the libraries as Debian ships
# them. Every executable that links reelview_core carries its sanitizer defaults, so a run means
# the same whether `make test-sanitize`, ctest or a person starts it: leaks that belong to the
# libraries are suppressed by sanitizers.supp, and any finding ends the program with a failure.
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

# Compiled into each executable that links it (an interface source): the runtimes look the
# defaults up as symbols of the program, which a static library's unreferenced object wouldn't be.
function(reelview_sanitizer_defaults target)
    target_sources(${target} INTERFACE ${PROJECT_SOURCE_DIR}/cmake/sanitizerdefaults.cpp)
    target_compile_definitions(${target} INTERFACE
        REELVIEW_SANITIZER_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/cmake/sanitizers.supp")
endfunction()
