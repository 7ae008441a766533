# The two Windows artifacts, made of the same four files: the stripped
# kvr507.exe, README.txt, LICENSE.txt and NOTICES.txt (CRLF line ends, for
# Notepad). kvr507.exe's debug information goes beside them, not into them.
# CPack's ZIP generator packs the install tree (cpack --preset dist-win32);
# target windows_setup installs it into a stage folder and makes the setup
# program of it. Both go into KVR507_DIST_DIR; makensis is needed only for
# the setup program.
set(texts ${CMAKE_CURRENT_BINARY_DIR}/texts)
configure_file(README-windows.txt.in ${texts}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${texts}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
# The licences of what the program links statically, whose notices must
# travel with it.
configure_file(windows-notices.txt ${texts}/NOTICES.txt @ONLY NEWLINE_STYLE CRLF)

# The program as it ships: stripped, naming its debug information file
# kvr507.exe.debug (with its checksum, .gnu_debuglink), which a debugger
# finds beside it or in its debug folder.
set(shipped ${CMAKE_CURRENT_BINARY_DIR}/shipped/kvr507.exe)
set(debug_file ${KVR507_DIST_DIR}/kvr507.exe.debug)
add_custom_command(OUTPUT ${shipped} ${debug_file}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KVR507_DIST_DIR} ${CMAKE_CURRENT_BINARY_DIR}/shipped
  COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:kvr507> ${debug_file}
  COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug_file}
          $<TARGET_FILE:kvr507> ${shipped}
  DEPENDS kvr507
  COMMENT "Splitting the debug information off kvr507.exe"
  VERBATIM)
add_custom_target(windows_program ALL DEPENDS ${shipped})
install(PROGRAMS ${shipped} DESTINATION .)
# A release signed (./dist given keys, or a signed release's signatures to
# attach): kvr507.exe as it ships, stripped and naming its debug information
# (the link's checksum is the debug file's, which signing leaves as it is),
# before it goes into the zip and the setup; makensis has the setup and the
# uninstaller signed.
set(sign ${CMAKE_CURRENT_SOURCE_DIR}/sign)
set(nsis_sign "")
if(NOT "$ENV{KVR507_SIGN_CERT}$ENV{KVR507_SIGNATURES}" STREQUAL "")
  install(CODE "execute_process(COMMAND [[${sign}]] exe
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/kvr507.exe\" kvr507.exe
                                COMMAND_ERROR_IS_FATAL ANY)")
  set(nsis_sign -DSIGN=${sign})
endif()
install(FILES ${texts}/README.txt ${texts}/LICENSE.txt ${texts}/NOTICES.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kvr507)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${KVR507_PUBLISHER})
set(CPACK_PACKAGE_FILE_NAME kvr507-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_OUTPUT_FILE_PREFIX ${KVR507_DIST_DIR})
include(CPack)

set(stage ${CMAKE_CURRENT_BINARY_DIR}/stage)
set(setup ${KVR507_DIST_DIR}/kvr507-${PROJECT_VERSION}-setup.exe)
# The uninstaller is a program of its own, which the setup holds. It is made
# (and signed) with the setup, each time: the signatures of a release are
# written as its programs are signed.
set(uninstaller ${CMAKE_CURRENT_BINARY_DIR}/uninstaller/uninstall.exe)
set(nsis_identity
  -DPRODUCT=${KVR507_NAME} -DPUBLISHER=${KVR507_PUBLISHER} -DVERSION=${PROJECT_VERSION}
  -DICON=${PROJECT_SOURCE_DIR}/resources/kvr507.ico ${nsis_sign})
find_program(KVR507_MAKENSIS makensis)
if(KVR507_MAKENSIS)
  add_custom_command(OUTPUT ${setup}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${CMAKE_CURRENT_BINARY_DIR}/uninstaller
    COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KVR507_DIST_DIR} ${CMAKE_CURRENT_BINARY_DIR}/uninstaller
    COMMAND ${KVR507_MAKENSIS} -V2 -NOCD ${nsis_identity} -DOUTFILE=${uninstaller}
            ${CMAKE_CURRENT_SOURCE_DIR}/uninstall.nsi
    COMMAND ${KVR507_MAKENSIS} -V2 -NOCD ${nsis_identity}
            "-DHOMEPAGE=${KVR507_HOMEPAGE}"
            -DSTAGE=${stage}
            -DUNINSTALLER=${uninstaller}
            -DOUTFILE=${setup}
            ${CMAKE_CURRENT_SOURCE_DIR}/kvr507.nsi
    DEPENDS ${shipped} ${CMAKE_CURRENT_SOURCE_DIR}/kvr507.nsi ${CMAKE_CURRENT_SOURCE_DIR}/uninstall.nsi
            ${CMAKE_CURRENT_SOURCE_DIR}/setup-common.nsh
            ${texts}/README.txt ${texts}/LICENSE.txt ${texts}/NOTICES.txt
            ${PROJECT_SOURCE_DIR}/resources/kvr507.ico
    COMMENT "Making ${setup} and its uninstaller"
    VERBATIM)
else()
  add_custom_command(OUTPUT ${setup}
    COMMAND ${CMAKE_COMMAND} -E echo "makensis is missing: install the Debian package nsis"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
add_custom_target(windows_setup DEPENDS ${setup})
