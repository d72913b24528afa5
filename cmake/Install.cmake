# cmake --install: the programs in bin, the signing components in lib/vorlent (where the
# programs look for them after install), the desktop entry, icon, AppStream metadata and the
# agent's systemd user unit; cpack -G DEB builds the Debian 12 package from the same tree.
set(dist ${PROJECT_SOURCE_DIR}/dist/linux)

install(TARGETS vorlent vorlent-agent vorlent-doc vorlent-settings RUNTIME DESTINATION bin)
install(FILES ${dist}/vorlent.desktop DESTINATION share/applications)
install(FILES ${dist}/vorlent.metainfo.xml DESTINATION share/metainfo)
install(FILES ${dist}/icons/vorlent.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${dist}/icons/${size}/vorlent.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
# The unit names the agent by the prefix it is installed under, known only at install time.
install(CODE "
  set(VORLENT_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${dist}/vorlent-agent.service.in\" \"${CMAKE_BINARY_DIR}/dist/vorlent-agent.service\" @ONLY)
")
install(FILES ${CMAKE_BINARY_DIR}/dist/vorlent-agent.service DESTINATION lib/systemd/user)

set(CPACK_PACKAGE_NAME vorlent)
set(CPACK_PACKAGE_VENDOR "Vorlent developers")
set(CPACK_PACKAGE_CONTACT "Vorlent developers <vorlent@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Electronic customs documents with the Zotra transport server")
set(CPACK_PACKAGE_DESCRIPTION "Vorlent sends electronic customs documents to the Zotra transport server,
signed with the user's key, follows their statuses and downloads the notices customs returns.
vorlent-agent does the same work without a display, as a user service.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vorlent.example.org/)
# gzip: quick to build, read by every dpkg.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# Debian 12 (bookworm) packages of what the programs and components load.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), \
libqt6widgets6 (>= 6.4), libqt6network6 (>= 6.4), libqt6dbus6 (>= 6.4), libqt6sql6 (>= 6.4), \
libqt6sql6-ibase (>= 6.4), libqt6printsupport6 (>= 6.4), qt6-qpa-plugins, qt6-translations-l10n, \
libmariadb3, libxml2, libxmlsec1, libxmlsec1-openssl, libzip4, libssl3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
include(CPack)
