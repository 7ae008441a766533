# The freedesktop install layout (GNUInstallDirs, so --prefix and DESTDIR
# hold) and the Debian package that CPack makes of it.
include(GNUInstallDirs)
set(resources ${PROJECT_SOURCE_DIR}/resources)
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/kvr507)
set(icon_dir ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)

install(TARGETS kvr507 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The menu entry starts the program through a script that runs it in the home
# folder. The entry names the script and the script the program, each by its
# installed path: both are written at install time, for the prefix installed
# to (CPack's is /usr).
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
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KVR507_HOMEPAGE})
endif()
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
# The licence goes into a plain install; the package has it in its copyright.
configure_file(README-linux.txt.in README @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README DESTINATION ${doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc_dir} COMPONENT license)

# Debian's own two files of the documentation folder, only in the package:
# the copyright in Debian's format (made of LICENSE) and the changelog.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(STRIP "${license}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " KVR507_LICENSE_TEXT " ${license}")
string(SUBSTRING ${KVR507_RELEASE_DATE} 0 4 KVR507_RELEASE_YEAR)
configure_file(debian/copyright.in debian/copyright @ONLY)
execute_process(COMMAND date -u -R -d "${KVR507_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE KVR507_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(debian/changelog.in debian/changelog @ONLY)
add_custom_command(OUTPUT debian/changelog.gz
  COMMAND gzip -9nc debian/changelog > debian/changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog)
add_custom_target(debian_changelog ALL DEPENDS debian/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${doc_dir} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvr507)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${KVR507_PUBLISHER})
set(CPACK_PACKAGE_CONTACT ${KVR507_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop program that shows its data file line by line")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_SOURCE_DIR}/debian/description)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# What the plain install puts in place but the licence, and Debian's two files.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};KVR507;Unspecified;/"
    "${PROJECT_BINARY_DIR};KVR507;debian;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${KVR507_DIST_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CMAKE_CROSSCOMPILING)
  # Debian's name of the target's architecture (CPack would take the build
  # machine's); ./dist runs dpkg-shlibdeps for it.
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
# Qt's Wayland platform plugin: without it, on a Wayland session with no X
# display beside it, the program cannot start.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
