# The Windows package: a ZIP of the program, its README for Windows users,
# the licence and the sample contest data, in one folder named like the package.
#
#   cpack -G ZIP     (in build-windows)  ->  veldris-VERSION-win64.zip

# The README for Windows users, doc/README-windows.txt with the version
# filled in, as Notepad shows it right: UTF-8 with a byte order mark and
# CR LF line ends (the tree keeps it with LF, like every other text).
set(windows_readme ${PROJECT_SOURCE_DIR}/doc/README-windows.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${windows_readme})
file(READ ${windows_readme} text)
string(ASCII 239 187 191 utf8_bom)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/README.txt CONTENT "${utf8_bom}${text}" @ONLY NEWLINE_STYLE CRLF)

install(TARGETS veldris RUNTIME DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_SOURCE_DIR}/data/OB960204.DAT DESTINATION .)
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
