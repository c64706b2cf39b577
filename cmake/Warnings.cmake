# Warnings are fixed, never silenced (but for one compiler's false report, below):
# every target of ours gets this set.
add_library(terravox_warnings INTERFACE)
target_compile_options(terravox_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Wunused -Woverloaded-virtual -Wconversion -Wsign-conversion -Wnull-dereference
    -Wformat=2 -Wimplicit-fallthrough -Wmisleading-indentation)
if(TERRAVOX_WERROR)
    target_compile_options(terravox_warnings INTERFACE -Werror)
endif()
# GCC 12 reports overlapping copies that cannot happen when an optimised build
# inlines std::string's assignment of a short literal (GCC bug 105329, fixed in
# GCC 13); its Release builds would warn on correct code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(terravox_warnings INTERFACE -Wno-restrict)
endif()
