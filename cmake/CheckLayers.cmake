# Fails when a source under src/ includes a header from a folder of a higher layer than its own, or
# when a folder of src/ stands in no layer.
#
#   cmake -DSOURCE_DIR=<repo>/src -DLAYERS=platform,landing,core,... -P CheckLayers.cmake
#
# The layers come comma-separated: a semicolon would split the argument on its way through CTest.

cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" layers "${LAYERS}")

file(GLOB folders RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${SOURCE_DIR}/${folder}" AND NOT folder IN_LIST layers)
        list(APPEND problems "src/${folder}: in no layer; add it to KARTRACE_LAYERS")
    endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" own "${source}")
    list(FIND layers "${own}" ownLayer)
    if(ownLayer EQUAL -1)
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
        string(REGEX MATCH "^[^/]+" folder "${header}")
        list(FIND layers "${folder}" layer)
        if(layer GREATER ownLayer)
            list(APPEND problems "src/${source}: includes ${header}, but ${folder} is above ${own}")
        endif()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Layering broken (order: ${LAYERS}):\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "Layering holds for ${count} sources (order: ${LAYERS})")
