# The two Windows artifacts, made of the same three files: the stripped
# kvr507.exe, README.txt and LICENSE.txt (CRLF line ends, for Notepad).
# Target windows_packages writes the zip and the setup program into
# KVR507_DIST_DIR; makensis is needed only for it.
set(stage ${CMAKE_CURRENT_BINARY_DIR}/stage)
configure_file(README-windows.txt.in ${stage}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${stage}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

set(KVR507_WINDOWS_ZIP ${KVR507_DIST_DIR}/kvr507-${PROJECT_VERSION}-win32.zip)
set(KVR507_WINDOWS_SETUP ${KVR507_DIST_DIR}/kvr507-${PROJECT_VERSION}-setup.exe)

add_custom_command(OUTPUT ${stage}/kvr507.exe
  COMMAND ${CMAKE_STRIP} -o ${stage}/kvr507.exe $<TARGET_FILE:kvr507>
  DEPENDS kvr507
  COMMENT "Stripping kvr507.exe")

add_custom_command(OUTPUT ${KVR507_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KVR507_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${KVR507_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${KVR507_WINDOWS_ZIP} --format=zip
          kvr507.exe README.txt LICENSE.txt
  WORKING_DIRECTORY ${stage}
  DEPENDS ${stage}/kvr507.exe ${stage}/README.txt ${stage}/LICENSE.txt
  COMMENT "Packing ${KVR507_WINDOWS_ZIP}")

find_program(KVR507_MAKENSIS makensis)
if(KVR507_MAKENSIS)
  add_custom_command(OUTPUT ${KVR507_WINDOWS_SETUP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KVR507_DIST_DIR}
    COMMAND ${KVR507_MAKENSIS} -V2 -NOCD
            -DVERSION=${PROJECT_VERSION}
            -DSTAGE=${stage}
            -DICON=${PROJECT_SOURCE_DIR}/resources/kvr507.ico
            -DOUTFILE=${KVR507_WINDOWS_SETUP}
            ${CMAKE_CURRENT_SOURCE_DIR}/kvr507.nsi
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/kvr507.nsi ${stage}/kvr507.exe ${stage}/LICENSE.txt
            ${PROJECT_SOURCE_DIR}/resources/kvr507.ico
    COMMENT "Making ${KVR507_WINDOWS_SETUP}")
else()
  add_custom_command(OUTPUT ${KVR507_WINDOWS_SETUP}
    COMMAND ${CMAKE_COMMAND} -E echo "makensis is missing: install the Debian package nsis"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()

add_custom_target(windows_packages DEPENDS ${KVR507_WINDOWS_ZIP} ${KVR507_WINDOWS_SETUP})
