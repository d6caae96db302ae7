# Checks the includes of every file under src/ (cmake -DSOURCE_DIR=... -P):
#  - every file is in a folder of cmake/layers.cmake;
#  - a file includes no header of a higher rank there, nor one of a sibling
#    folder of its own rank unless that pair is listed there;
#  - a host folder (src/platform/<host>/, every folder of src/platform but
#    console/) is included only from itself and from app/, so the console
#    core and the portable platform headers never see a host;
#  - outside the host folders no file includes an operating-system header.
#    The fuzz targets (*_fuzzer.cpp) are test drivers beside the code and
#    may use the host to set up their input.
# Every finding is listed; any finding fails the check.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

include(${SOURCE_DIR}/cmake/layers.cmake)
set(os_header_regex
    "^(unistd|termios|poll|signal|dirent|fcntl|pwd|grp|dlfcn|pthread|spawn|windows|io|conio|direct)\\.h$|^(sys|netinet|arpa)/")

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(findings "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" layer ${file})
  if(NOT layer IN_LIST VELDRIS_LAYERS)
    list(APPEND findings "${file}: not in a layer folder of cmake/layers.cmake")
    continue()
  endif()
  set(host "")
  if(file MATCHES "^platform/([^/]+)/" AND NOT CMAKE_MATCH_1 STREQUAL "console")
    set(host ${CMAKE_MATCH_1})
  endif()

  file(STRINGS ${SOURCE_DIR}/src/${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(header ${CMAKE_MATCH_1})
    if(header MATCHES "${os_header_regex}")
      if(host STREQUAL "" AND NOT file MATCHES "_fuzzer\\.cpp$")
        list(APPEND findings "${file}: includes the operating-system header <${header}>")
      endif()
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" header_layer ${header})
    if(NOT header_layer IN_LIST VELDRIS_LAYERS)
      continue()  # a standard or third-party header
    endif()
    if(VELDRIS_RANK_${header_layer} GREATER VELDRIS_RANK_${layer})
      list(APPEND findings "${file}: includes ${header} of the higher layer ${header_layer}")
    elseif(VELDRIS_RANK_${header_layer} EQUAL VELDRIS_RANK_${layer} AND NOT header_layer STREQUAL layer
           AND NOT header_layer IN_LIST VELDRIS_SIBLINGS_OF_${layer})
      list(APPEND findings "${file}: includes ${header} of its sibling ${header_layer}")
    endif()
    if(header MATCHES "^platform/([^/]+)/" AND NOT CMAKE_MATCH_1 STREQUAL "console"
       AND NOT CMAKE_MATCH_1 STREQUAL host AND NOT layer STREQUAL "app")
      list(APPEND findings "${file}: includes ${header} of the host folder platform/${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(findings)
  list(JOIN findings "\n  " text)
  message(FATAL_ERROR "include check failed:\n  ${text}")
endif()
message(STATUS "include check: ${count} files, every include in order")
