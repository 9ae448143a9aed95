# What the Windows cross build takes from the Debian host.

# CLI11 and nlohmann-json are headers only. Their folders are linked into one of the build's
# own, so the host's other headers (the C library's above all) stay out of the include path.
set(hostHeaders ${CMAKE_BINARY_DIR}/host-headers)
set(hostPackages ${CMAKE_BINARY_DIR}/host-packages)
foreach(entry IN ITEMS "CLI11 CLI" "nlohmann_json nlohmann")
    string(REPLACE " " ";" entry "${entry}")
    list(GET entry 0 package)
    list(GET entry 1 headerFolder)
    set(target ${package}::${package})
    file(MAKE_DIRECTORY ${hostHeaders} ${hostPackages}/${package})
    file(CREATE_LINK /usr/include/${headerFolder} ${hostHeaders}/${headerFolder} SYMBOLIC)
    file(WRITE ${hostPackages}/${package}/${package}Config.cmake
        "if(NOT TARGET ${target})\n"
        "    add_library(${target} INTERFACE IMPORTED)\n"
        "    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${hostHeaders})\n"
        "endif()\n")
    # The host package's own version check answers for the headers.
    file(WRITE ${hostPackages}/${package}/${package}ConfigVersion.cmake
        "include(/usr/share/cmake/${package}/${package}ConfigVersion.cmake)\n")
    set(${package}_DIR ${hostPackages}/${package} CACHE PATH "${package} for the cross build" FORCE)
endforeach()

# Boost's header-only libraries (Beast and Asio, for the page), as the host has them.
file(CREATE_LINK /usr/include/boost ${hostHeaders}/boost SYMBOLIC)
add_library(Boost::headers INTERFACE IMPORTED)
set_target_properties(Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${hostHeaders})

# GoogleTest, built for Windows from Debian's sources; they name their targets as its package does.
if(TROVEX_BUILD_TESTS OR TROVEX_BUILD_BENCH)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
