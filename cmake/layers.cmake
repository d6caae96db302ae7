# The folders of src/ in layers, lowest first. A file includes only headers
# of lower ranks and of its own folder; folders that share a rank are
# siblings, which never include each other unless listed below. CMakeLists.txt
# builds a library veldris_<folder> for each folder that exists, linked with
# every folder of the ranks below; tests/CMakeLists.txt adds tests/<folder>;
# tests/include_check.cmake checks the includes. A new folder needs its
# place here and nothing else. Read by the build and, in script mode, by the
# include check, so only plain commands.
set(VELDRIS_RANKS
  "text"
  "platform"               # console/ portable, one host folder beside it
  "control"
  "convert"
  "records"
  "logwriter edi pdf"      # the outputs
  "app")

# A folder that may include one of its siblings, as "folder sibling".
set(VELDRIS_SIBLING_INCLUDES
  "pdf logwriter")         # the PDF takes the club log's page texts

# Derived: VELDRIS_LAYERS (every folder, lowest first), VELDRIS_RANK_<folder>
# (its rank, from 0) and VELDRIS_SIBLINGS_OF_<folder> (the siblings it may
# include).
set(VELDRIS_LAYERS "")
set(rank 0)
foreach(entry IN LISTS VELDRIS_RANKS)
  string(REPLACE " " ";" folders "${entry}")
  foreach(folder IN LISTS folders)
    list(APPEND VELDRIS_LAYERS ${folder})
    set(VELDRIS_RANK_${folder} ${rank})
    set(VELDRIS_SIBLINGS_OF_${folder} "")
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
foreach(entry IN LISTS VELDRIS_SIBLING_INCLUDES)
  string(REPLACE " " ";" pair "${entry}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  if(NOT DEFINED VELDRIS_RANK_${from} OR NOT DEFINED VELDRIS_RANK_${to}
     OR NOT VELDRIS_RANK_${from} EQUAL VELDRIS_RANK_${to})
    message(FATAL_ERROR "cmake/layers.cmake: \"${entry}\" does not name two siblings")
  endif()
  list(APPEND VELDRIS_SIBLINGS_OF_${from} ${to})
endforeach()
unset(rank)
unset(folders)
unset(pair)
unset(from)
unset(to)
