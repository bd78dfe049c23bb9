# Hardening of the release builds, as Debian builds its own packages (dpkg-buildflags): checked
# string and memory functions, stack canaries, a read-only relocation table bound at start, and a
# position-independent program. Left out of the sanitizer and fuzzer builds, whose runtimes
# intercept the same functions, and of Debug builds, where _FORTIFY_SOURCE has no optimiser to
# work with. ELF platforms only: the flags are the GNU linker's and glibc's; MinGW would need
# libssp for them, and Windows and macOS linkers have their own.
if(NOT (CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang") OR WIN32 OR APPLE OR ARDELVANE_SANITIZE
   OR ARDELVANE_FUZZ)
    set(ARDELVANE_HARDENED OFF)
    return()
endif()
set(ARDELVANE_HARDENED ON)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(hardened_configs "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
# Undefined first: some toolchains define _FORTIFY_SOURCE already, and a second definition
# with another level is a warning, an error under ARDELVANE_WERROR.
add_compile_options("$<${hardened_configs}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
                    "$<${hardened_configs}:-fstack-protector-strong>")
add_link_options("$<${hardened_configs}:LINKER:-z,relro,-z,now>"
                 "$<$<AND:${hardened_configs},$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>>:-pie>")
