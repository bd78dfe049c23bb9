# Each library exports an include root of its own that holds its folder alone, so that
# `#include "serial/line.h"` is found only where the serial library is linked: the arrows between
# folders are the build's arrows, not a convention. The root is a folder in the build tree with one
# link in it, named as the source folder and leading to it; the includes keep their folder names.

# The root `root`, holding a link named `folder` to `source`, for `target`: its own for a program,
# and for what links a library too.
function(ardelvane_add_root target root folder source)
    if(NOT EXISTS "${root}/${folder}")
        file(MAKE_DIRECTORY "${root}")
        file(CREATE_LINK "${source}" "${root}/${folder}" SYMBOLIC)
    endif()
    # For the test of the walls (cmake/IncludeWalls.cmake): the folders this target opens.
    set_property(TARGET ${target} APPEND PROPERTY ARDELVANE_FOLDERS ${folder})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        target_include_directories(${target} PRIVATE "${root}")
    elseif(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${root}")
    else()
        target_include_directories(${target} PUBLIC "${root}")
    endif()
endfunction()

function(ardelvane_include_root target)
    get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    ardelvane_add_root(${target} "${CMAKE_CURRENT_BINARY_DIR}/include-root" ${folder}
                       "${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

# For a target that compiles another folder's sources itself rather than linking its library (a
# benchmark built without the tests' library, the fuzzers' instrumented protocol core): that
# folder, by its name, for this target (and, for a library, what links it).
function(ardelvane_include_folder target folder)
    ardelvane_add_root(${target} "${CMAKE_CURRENT_BINARY_DIR}/include-root-${target}" ${folder}
                       "${PROJECT_SOURCE_DIR}/${folder}")
endfunction()
