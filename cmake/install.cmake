# Installation and the Debian package.
#
#   cmake --install build --prefix /usr/local
#   sh tools/package.sh        (the Debian package, in a build tree of its own)
#
# The program goes to bin, the manual page to share/man/man1, and the README
# for the installed program, the changelog, the copyright file and the sample
# contest data to share/doc/veldris. The package holds the same files under
# /usr, with the manual page and the changelog compressed and the program
# stripped the way Debian expects.

include(GNUInstallDirs)

# Directories created by the installation are 0755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS veldris RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/veldris.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/doc/README ${PROJECT_SOURCE_DIR}/doc/changelog
              ${PROJECT_SOURCE_DIR}/doc/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/OB960204.DAT DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_PACKAGE_NAME veldris)
set(CPACK_PACKAGE_VENDOR "VELDRIS developers")
set(CPACK_PACKAGE_CONTACT "VELDRIS-Entwickler <veldris@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converts VHF/UHF contest data files into club log files")
set(CPACK_PACKAGE_INSTALL_DIRECTORY veldris)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_NAME veldris)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The long description; CPack puts the summary line in front of it and
# indents it the way the control file needs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "VELDRIS reads the semicolon-separated data file (.DAT) that a contest
logging program writes for one VHF/UHF contest and writes the paper club
log (.LOG): pages with a seven-line header, one fixed-column line per
contact and the kilometre total, with CR LF line ends in code page 437.

It asks its questions in German on an 80x25 text screen, runs in any
terminal, and can be driven from scripts by piping the keys to it.")

# Debian keeps manual pages and the changelog compressed with gzip -9n (no
# name, no time stamp, so the package is reproducible), and programs stripped
# of their symbols and of the .comment and .note sections, as dh_strip does.
# The script does that in the staging tree, after the installation and before
# the package is built; a plain `cmake --install` leaves the files as they are.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/debian_files.cmake @ONLY CONTENT [[
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(gzip_program gzip REQUIRED)
  file(GLOB_RECURSE files "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
  set(compressed ${files})
  list(FILTER compressed INCLUDE REGEX "/man[1-9]/[^/]+\\.[1-9]$|/share/doc/[^/]+/changelog$")
  foreach(file IN LISTS compressed)
    execute_process(COMMAND ${gzip_program} -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  set(programs ${files})
  list(FILTER programs INCLUDE REGEX "/bin/[^/]+$")
  foreach(file IN LISTS programs)
    execute_process(COMMAND "@CMAKE_STRIP@" --remove-section=.comment --remove-section=.note ${file}
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()
]])
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/debian_files.cmake)

# The source package leaves out build trees, scratch runs and the history.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/scratch/" "/_CPack_Packages/")

include(CPack)
