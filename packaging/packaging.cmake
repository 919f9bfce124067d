# Installing and packaging. Component "reader" (Debian package lentix): the reader as a desktop
# program, started through lentix-launch from a per-user folder. Component "server" (package
# lentix-server): the compression server as a service, with its man page, systemd unit and samples.
include(GNUInstallDirs)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(packaging_source ${CMAKE_CURRENT_LIST_DIR})
set(packaging_build ${CMAKE_BINARY_DIR}/packaging)
# Not CMAKE_INSTALL_LIBDIR: Debian's multiarch folder is for libraries, a program's private files
# belong in lib/<program>.
set(LENTIX_READER_DIR lib/lentix)

# The server a new reader folder starts with; users change it with `lentix-launch --server URL`
# or on the main screen.
set(LENTIX_SERVER_URL "http://127.0.0.1:8080/" CACHE STRING
  "Compression server address written into a new reader folder's Lentix.ini")
set(LENTIX_STARTING_DIR ${CMAKE_INSTALL_DATADIR}/lentix)
configure_file(${packaging_source}/lentix-launch.in ${packaging_build}/lentix-launch @ONLY)
configure_file(${packaging_source}/Lentix.ini.in ${packaging_build}/Lentix.ini @ONLY
  NEWLINE_STYLE CRLF)

set(icon_files ${packaging_build}/lentix.svg ${packaging_build}/lentix-48.png
  ${packaging_build}/lentix-128.png)
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${Python3_EXECUTABLE} -B ${packaging_source}/draw_icon.py ${packaging_build}
  DEPENDS ${packaging_source}/draw_icon.py
  COMMENT "Drawing the Lentix icon")
# Debian keeps manual pages and changelogs gzipped, without a time stamp (-n) so that builds
# repeat byte for byte.
set(gzipped_files)
foreach(file lentix-launch.1 lentix-server.1 changelog)
  add_custom_command(OUTPUT ${packaging_build}/${file}.gz
    COMMAND gzip -9n -c ${packaging_source}/${file} > ${packaging_build}/${file}.gz
    DEPENDS ${packaging_source}/${file})
  list(APPEND gzipped_files ${packaging_build}/${file}.gz)
endforeach()
add_custom_target(lentix_packaging_files ALL DEPENDS ${icon_files} ${gzipped_files})

# The changelog's latest entry names the version the packages get.
file(STRINGS ${packaging_source}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^lentix \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${changelog_head}\"; its latest entry "
    "must be version ${PROJECT_VERSION}")
endif()

install(TARGETS lentix lentix-setup RUNTIME DESTINATION ${LENTIX_READER_DIR} COMPONENT reader)
install(FILES ${packaging_build}/Lentix.ini DESTINATION ${LENTIX_STARTING_DIR} COMPONENT reader)
install(PROGRAMS ${packaging_build}/lentix-launch DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT reader)
install(FILES ${packaging_build}/lentix-launch.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT reader)
install(FILES ${packaging_source}/lentix.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT reader)
set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${packaging_build}/lentix.svg DESTINATION ${icon_dir}/scalable/apps COMPONENT reader)
foreach(side 48 128)
  install(FILES ${packaging_build}/lentix-${side}.png DESTINATION ${icon_dir}/${side}x${side}/apps
    RENAME lentix.png COMPONENT reader)
endforeach()

foreach(component reader server)
  set(package lentix)
  if(component STREQUAL server)
    set(package lentix-server)
  endif()
  install(FILES ${packaging_source}/copyright ${packaging_build}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

if(TARGET lentix-server)
  install(TARGETS lentix-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
  # The conversion worker is no command of its own: the server starts it from lib/lentix-server.
  install(TARGETS lentix-convert RUNTIME DESTINATION lib/lentix-server COMPONENT server)
  install(FILES ${packaging_build}/lentix-server.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT server)
  install(FILES ${packaging_source}/lentix-server.service DESTINATION lib/systemd/system
    COMPONENT server)
  install(FILES ${packaging_source}/lentix-server.default ${packaging_source}/nginx-lentix.conf.in
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lentix-server/examples COMPONENT server)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lentix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Lentix team <lentix@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL reader server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends: from the shared libraries the binaries actually link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_READER_PACKAGE_NAME lentix)
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME lentix-server)
# Both packages come from one source, whose changelog they carry.
set(CPACK_DEBIAN_PACKAGE_SOURCE lentix)
# The server's package creates the system user the service runs as (adduser), enables the
# service and starts it, as Debian does for the services it ships.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS adduser)
# The nginx tier in front of several instances (the shipped sample configuration) clears reply
# headers readers would pay for with the headers-more module.
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "nginx-light | nginx, libnginx-mod-http-headers-more-filter")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${packaging_source}/server-scripts/postinst
  ${packaging_source}/server-scripts/prerm ${packaging_source}/server-scripts/postrm)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Without a font the reader's texts are empty boxes. fonts-wine, fonts-liberation2: the faces its
# screens are measured with. The rest cover the scripts feeds are written in, in about 11 MB:
# DejaVu (Latin, Greek, Cyrillic, Arabic, Hebrew, Armenian), WenQuanYi Micro Hei (Chinese,
# Japanese, Korean), Loma (Thai), Symbola (symbols and emoji).
set(CPACK_DEBIAN_READER_PACKAGE_RECOMMENDS "fonts-wine, fonts-liberation2, fonts-dejavu-core, \
fonts-wqy-microhei, fonts-tlwg-loma-otf, fonts-symbola")
set(CPACK_COMPONENT_READER_DESCRIPTION "news-feed reader that saves mobile data
Lentix reads news feeds through a compression server and shows how many
kilobytes, and how much money, each download saved. Feeds can be imported
from OPML; captions can come from a language file.")
set(CPACK_COMPONENT_SERVER_DESCRIPTION "compression server for the Lentix feed reader
lentix-server fetches news feeds for the Lentix reader, caches them and
answers with small gzip documents. It runs as a systemd service; several
instances scale out behind an HTTP cache.")
include(CPack)
