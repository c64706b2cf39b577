# Warnings are fixed, never silenced: every target of ours gets this set.
add_library(terravox_warnings INTERFACE)
target_compile_options(terravox_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Wunused -Woverloaded-virtual -Wconversion -Wsign-conversion -Wnull-dereference
    -Wformat=2 -Wimplicit-fallthrough -Wmisleading-indentation)
if(TERRAVOX_WERROR)
    target_compile_options(terravox_warnings INTERFACE -Werror)
endif()
