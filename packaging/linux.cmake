# The freedesktop install layout (GNUInstallDirs, so --prefix and DESTDIR
# hold), which the Debian package's build installs (packaging/debian/rules).
include(GNUInstallDirs)
set(resources ${PROJECT_SOURCE_DIR}/resources)
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/kvr507)
set(icon_dir ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)

install(TARGETS kvr507 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The menu entry starts the program through a script that runs it in the home
# folder. The entry names the script and the script the program, each by its
# installed path: both are written at install time, for the prefix installed
# to (the package's is /usr).
set(start_dir ${CMAKE_INSTALL_LIBEXECDIR}/kvr507)
install(CODE "
  set(KVR507_PROGRAM [[${CMAKE_INSTALL_BINDIR}/kvr507]])
  set(KVR507_START_SCRIPT [[${start_dir}/start-in-home]])
  foreach(path KVR507_PROGRAM KVR507_START_SCRIPT)
    cmake_path(ABSOLUTE_PATH \${path} BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\")
  endforeach()
  set(KVR507_APP_ID [[${KVR507_APP_ID}]])
  set(KVR507_NAME [[${KVR507_NAME}]])
  configure_file([[${resources}/start-in-home.in]]
                 [[${CMAKE_CURRENT_BINARY_DIR}/start-in-home]] @ONLY)
  configure_file([[${resources}/kvr507.desktop.in]]
                 [[${CMAKE_CURRENT_BINARY_DIR}/${KVR507_APP_ID}.desktop]] @ONLY)
")
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/start-in-home DESTINATION ${start_dir})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${KVR507_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES ${resources}/icon/kvr507-${size}.png
          DESTINATION ${icon_dir}/${size}x${size}/apps RENAME ${KVR507_APP_ID}.png)
endforeach()
install(FILES ${resources}/kvr507.svg
        DESTINATION ${icon_dir}/scalable/apps RENAME ${KVR507_APP_ID}.svg)

# The homepage, where the project has one.
set(KVR507_HOMEPAGE_ELEMENT "")
if(KVR507_HOMEPAGE)
  set(KVR507_HOMEPAGE_ELEMENT "  <url type=\"homepage\">${KVR507_HOMEPAGE}</url>\n")
endif()
# The developer by the reverse-DNS name that the application id begins with.
string(REGEX REPLACE "\\.[^.]*$" "" KVR507_DEVELOPER_ID "${KVR507_APP_ID}")
configure_file(kvr507.metainfo.xml.in ${KVR507_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${KVR507_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# Manual pages are installed compressed, as man-db and Debian expect.
configure_file(kvr507.1.in kvr507.1 @ONLY)
add_custom_command(OUTPUT kvr507.1.gz
  COMMAND gzip -9nc kvr507.1 > kvr507.1.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/kvr507.1
  COMMENT "Compressing the man page")
add_custom_target(man_page ALL DEPENDS kvr507.1.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kvr507.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The README for users; the developers' README.md stays in the source tree.
# The licence goes into a plain install; the Debian package has it in its
# copyright file instead (packaging/debian/rules).
configure_file(README-linux.txt.in README @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README DESTINATION ${doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc_dir})
