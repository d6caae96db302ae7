# The Windows package: a ZIP of the program, its README, the licence and the
# sample contest data, in one folder named like the package.
#
#   cpack -G ZIP     (in build-windows)  ->  veldris-VERSION-win64.zip

install(TARGETS veldris RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/data/OB960204.DAT DESTINATION .)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
endif()

set(CPACK_PACKAGE_NAME veldris)
set(CPACK_PACKAGE_VENDOR "VELDRIS developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converts VHF/UHF contest data files into club log files")
set(CPACK_PACKAGE_FILE_NAME veldris-${PROJECT_VERSION}-win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES FALSE)  # a Release build is linked stripped
include(CPack)
