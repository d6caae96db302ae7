# libFuzzer targets: every src/<layer>/<name>_fuzzer.cpp becomes the program
# fuzz_<name>, linked with the whole program's libraries. Needs clang.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VELDRIS_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
endif()

file(GLOB_RECURSE fuzzer_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*_fuzzer.cpp)
foreach(source ${fuzzer_sources})
  get_filename_component(name ${source} NAME_WE)
  string(REGEX REPLACE "_fuzzer$" "" name ${name})
  add_executable(fuzz_${name} ${source})
  target_link_libraries(fuzz_${name} PRIVATE veldris_app)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
endforeach()
