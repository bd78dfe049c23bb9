# GoogleTest for the suite. Natively the system's build; for another target (the Windows
# cross-build) Debian's GoogleTest sources, built with the target's compiler.
include(GoogleTest)

if(CMAKE_CROSSCOMPILING)
    set(ARDELVANE_GTEST_SOURCE /usr/src/googletest CACHE PATH
        "GoogleTest sources, built for the target when cross-compiling")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    # Not our code: our warning set and -Werror are not its to pass.
    set(warnings_as_errors ${CMAKE_COMPILE_WARNING_AS_ERROR})
    set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
    add_subdirectory(${ARDELVANE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    set(CMAKE_COMPILE_WARNING_AS_ERROR ${warnings_as_errors})
else()
    find_package(GTest REQUIRED)
endif()

# Natively every case is a test of its own, so ctest names the one that failed. Under an
# emulator each start costs a noticeable moment (wine's is about a second), so there a test
# binary is one test and its own output names the failing case.
function(ardelvane_add_gtest Target)
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${Target} COMMAND ${Target})
    else()
        gtest_discover_tests(${Target})
    endif()
endfunction()
