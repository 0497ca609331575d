# Every library and test program takes all sources below its folder, so adding a file needs no
# change to the build files.
function(tessarin_sources out dir)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
        ${dir}/*.cpp ${dir}/*.h ${dir}/*.c)
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# A static library of every source below `dir` (but `exclude`). Includes name their library
# (`#include "TessarinCatalog/Objects/CardQuery.h"`), so `Sources/` is the one include root.
# LINKS are the libraries its headers expose to its users; PRIVATE_LINKS are the ones only its
# sources include (their headers then stay out of every dependant's compile).
# A library that has no sources yet is an interface library, so that its dependants still link.
function(tessarin_library name dir)
    cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS;EXCLUDE" ${ARGN})
    tessarin_sources(sources ${dir})
    foreach(pattern IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.(cpp|c)$")
    if(compiled)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/Sources)
        target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
        tessarin_use_precompiled_headers(${name} TessarinPrecompiled)
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/Sources)
        target_link_libraries(${name} INTERFACE ${ARG_LINKS} ${ARG_PRIVATE_LINKS})
    endif()
endfunction()
