# Checks the includes of every file under src/ (cmake -DSOURCE_DIR=... -P):
#  - a file includes no header of a higher layer, in the order
#    text < platform < control < convert < records < logwriter < edi < pdf < app;
#  - a host folder (src/platform/<host>/, every folder of src/platform but
#    console/) is included only from itself and from app/, so the console
#    core and the portable platform headers never see a host;
#  - outside the host folders no file includes an operating-system header.
#    The fuzz targets (*_fuzzer.cpp) are test drivers beside the code and
#    may use the host to set up their input.
# Every finding is listed; any finding fails the check.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(layers text platform control convert records logwriter edi pdf app)
set(os_header_regex
    "^(unistd|termios|poll|signal|dirent|fcntl|pwd|grp|dlfcn|pthread|spawn|windows|io|conio|direct)\\.h$|^(sys|netinet|arpa)/")

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(findings "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" layer ${file})
  list(FIND layers ${layer} rank)
  if(rank LESS 0)
    list(APPEND findings "${file}: not in a layer folder")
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
    list(FIND layers "${header_layer}" header_rank)
    if(header_rank LESS 0)
      continue()  # a standard or third-party header
    endif()
    if(header_rank GREATER rank)
      list(APPEND findings "${file}: includes ${header} of the higher layer ${header_layer}")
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
