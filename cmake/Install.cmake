# cmake --install: the programs in bin, the signing components in VORLENT_COMPONENT_DIR (where the
# programs look for them after install), the desktop entry, icon, AppStream metadata and the
# agent's systemd user unit; cpack -G DEB builds the Debian 12 package from the same tree.
set(dist ${PROJECT_SOURCE_DIR}/dist/linux)

set(programs vorlent vorlent-agent vorlent-doc vorlent-settings)
install(TARGETS ${programs} RUNTIME DESTINATION bin)
install(FILES ${dist}/org.example.Vorlent.desktop DESTINATION share/applications)
install(FILES ${dist}/org.example.Vorlent.metainfo.xml DESTINATION share/metainfo)
foreach(program vorlent-agent vorlent-doc vorlent-settings)
  install(FILES ${dist}/completions/${program} DESTINATION share/bash-completion/completions)
endforeach()

# A manual page per program, made from its --help text.
set(summary_vorlent "desktop client for electronic customs documents and the Zotra transport server")
set(summary_vorlent-agent "send customs documents and download notices without a display")
set(summary_vorlent-doc "inspect, sign and pack customs documents as the client does")
set(summary_vorlent-settings "write the settings a Vorlent settings file keeps scrambled")
set(manual_pages)
foreach(program ${programs})
  set(see_also)
  foreach(other ${programs})
    if(NOT other STREQUAL program)
      string(REPLACE "-" "\\-" other "${other}")
      list(APPEND see_also "\\fB${other}\\fR(1)")
    endif()
  endforeach()
  list(JOIN see_also ", " see_also)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
            "-DSUMMARY=${summary_${program}}" -DVERSION=${PROJECT_VERSION} "-DSEE_ALSO=${see_also}"
            -DOUTPUT=${page} -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake VERBATIM)
  list(APPEND manual_pages ${page})
endforeach()
# The Debian changelog, compressed as the policy wants it.
set(changelog ${CMAKE_BINARY_DIR}/dist/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${PROJECT_SOURCE_DIR}/dist/debian/changelog ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/dist/debian/changelog VERBATIM)
add_custom_target(generated-docs ALL DEPENDS ${manual_pages} ${changelog})
install(FILES ${manual_pages} DESTINATION share/man/man1)
install(FILES ${changelog} ${PROJECT_SOURCE_DIR}/dist/debian/copyright DESTINATION share/doc/vorlent)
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
set(CPACK_PACKAGE_DESCRIPTION "Vorlent sends electronic customs documents to the Zotra transport
server, signed with the user's key, follows their statuses and downloads the
notices customs returns. vorlent-agent does the same work without a display,
as a user service.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Stripped programs and components. (No -dbgsym package: the one CMake 3.25's generator makes
# lists absolute paths in its md5sums and has no copyright file, which lintian rejects.)
set(CPACK_STRIP_FILES ON)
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
