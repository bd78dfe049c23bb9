# The program's plugins (the trend chart's window, the network gateways' connection): parts that
# bring libraries most runs never need, loaded on first use. Installed in a folder of the
# program's own under the library folder, the architecture's where there is one (Debian's
# /usr/lib/x86_64-linux-gnu/ardelvane, where a package keeps its private plugins), and built at the
# same place relative to the programs of the build tree (each one folder below its top, as the
# installed program is one below the prefix), so that one relative path finds them in both.
# Windows keeps them beside the program.
include(GNUInstallDirs)
if(WIN32)
    set(ARDELVANE_PLUGIN_FOLDER ${CMAKE_INSTALL_BINDIR})
    set(ardelvane_plugins_built_in ${PROJECT_BINARY_DIR})
    set(ardelvane_plugins_from_program .)
else()
    if(CMAKE_LIBRARY_ARCHITECTURE)
        set(ARDELVANE_PLUGIN_FOLDER lib/${CMAKE_LIBRARY_ARCHITECTURE}/ardelvane)
    else()
        set(ARDELVANE_PLUGIN_FOLDER ${CMAKE_INSTALL_LIBDIR}/ardelvane)
    endif()
    set(ardelvane_plugins_built_in ${PROJECT_BINARY_DIR}/${ARDELVANE_PLUGIN_FOLDER})
    file(RELATIVE_PATH ardelvane_plugins_from_program /prefix/${CMAKE_INSTALL_BINDIR}
         /prefix/${ARDELVANE_PLUGIN_FOLDER})
endif()

# The path of the plugin `name`, relative to the folder of the program that loads it.
function(ardelvane_plugin_path name variable)
    set(${variable} "${ardelvane_plugins_from_program}/${name}${CMAKE_SHARED_MODULE_SUFFIX}"
        PARENT_SCOPE)
endfunction()

# Makes the module `target` the plugin `name`, built where ardelvane_plugin_path finds it.
function(ardelvane_plugin target name)
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${name}
        LIBRARY_OUTPUT_DIRECTORY ${ardelvane_plugins_built_in})
endfunction()
