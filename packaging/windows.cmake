# The two Windows artifacts, made of the same four files: the stripped
# kvr507.exe, README.txt, LICENSE.txt and NOTICES.txt (CRLF line ends, for
# Notepad).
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

install(TARGETS kvr507 RUNTIME DESTINATION .)
# A release signed (./dist given keys, or a signed release's signatures to
# attach): kvr507.exe once it is stripped, before it goes into the zip and
# the setup; makensis has the setup and its uninstaller signed.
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
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${KVR507_DIST_DIR})
include(CPack)

set(stage ${CMAKE_CURRENT_BINARY_DIR}/stage)
set(setup ${KVR507_DIST_DIR}/kvr507-${PROJECT_VERSION}-setup.exe)
find_program(KVR507_MAKENSIS makensis)
if(KVR507_MAKENSIS)
  add_custom_command(OUTPUT ${setup}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${stage} --strip
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KVR507_DIST_DIR}
    COMMAND ${KVR507_MAKENSIS} -V2 -NOCD
            -DPRODUCT=${KVR507_NAME}
            "-DHOMEPAGE=${KVR507_HOMEPAGE}"
            -DPUBLISHER=${KVR507_PUBLISHER}
            -DVERSION=${PROJECT_VERSION}
            -DSTAGE=${stage}
            -DICON=${PROJECT_SOURCE_DIR}/resources/kvr507.ico
            -DOUTFILE=${setup}
            ${nsis_sign}
            ${CMAKE_CURRENT_SOURCE_DIR}/kvr507.nsi
    DEPENDS kvr507 ${CMAKE_CURRENT_SOURCE_DIR}/kvr507.nsi ${texts}/README.txt ${texts}/LICENSE.txt
            ${texts}/NOTICES.txt
            ${PROJECT_SOURCE_DIR}/resources/kvr507.ico
    COMMENT "Making ${setup}"
    VERBATIM)
else()
  add_custom_command(OUTPUT ${setup}
    COMMAND ${CMAKE_COMMAND} -E echo "makensis is missing: install the Debian package nsis"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
add_custom_target(windows_setup DEPENDS ${setup})
