# How the shell installs as a desktop application, and the Debian package made from that install.
#
#   cmake --install BUILD --prefix /usr          (with DESTDIR=... for a staging folder)
#   cpack -G DEB --config BUILD/CPackConfig.cmake (or `cpack -G DEB` inside BUILD)
#
# Besides the executable (see src/) and its message catalogues (see po/), the install holds the
# launcher's desktop entry, the AppStream metainfo and the product icon in the hicolor theme, all
# named after the application id. The
# kestrona scheme is not declared here: the shell registers its own handler entry at every start.
include(GNUInstallDirs)

set(KESTRONA_APP_ID "app.kestrona.desktop")
set(KESTRONA_PACKAGE_NAME "kestrona-desktop")
set(KESTRONA_PACKAGE_DESCRIPTION "Kestrona desktop shell")
set(KESTRONA_RELEASE_DATE "2026-12-17")
# The class of the shell's window: the shell names its windows after the application id (WM_CLASS
# "app.kestrona.desktop", "app.kestrona.desktop" on X11, the same app id on Wayland). Desktops
# match running windows to the launcher through StartupWMClass.
set(KESTRONA_WM_CLASS "${KESTRONA_APP_ID}")

set(packaging_dir ${CMAKE_CURRENT_LIST_DIR})
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
# The launcher entry and the metainfo carry their texts in every language of po/LINGUAS (the name
# "Kestrona" in none): the templates get the build's values, then msgfmt adds the translations
# from the catalogues, GenericName[de]=... in the entry and xml:lang="de" elements in the
# metainfo (by AppStream's ITS rules), as GNOME's applications do. The templates' translator
# comments are for the catalogues only and stay out of the entry.
set(packaging_templates ${packaging_out}/templates)
file(READ ${packaging_dir}/app.kestrona.desktop.desktop.in entry_template)
string(REGEX REPLACE "(^|\n)#[^\n]*" "" entry_template "${entry_template}")
string(CONFIGURE "${entry_template}" entry_template @ONLY)
file(WRITE ${packaging_templates}/${KESTRONA_APP_ID}.desktop "${entry_template}")
configure_file(${packaging_dir}/app.kestrona.desktop.metainfo.xml.in
  ${packaging_templates}/${KESTRONA_APP_ID}.metainfo.xml @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${packaging_dir}/app.kestrona.desktop.desktop.in)
add_custom_command(OUTPUT ${packaging_out}/${KESTRONA_APP_ID}.desktop
  COMMAND ${MSGFMT} --desktop --template=${packaging_templates}/${KESTRONA_APP_ID}.desktop
    -d ${PROJECT_SOURCE_DIR}/po --output-file=${packaging_out}/${KESTRONA_APP_ID}.desktop
  DEPENDS ${packaging_templates}/${KESTRONA_APP_ID}.desktop ${KESTRONA_PO_FILES} ${PROJECT_SOURCE_DIR}/po/LINGUAS
  VERBATIM)
add_custom_command(OUTPUT ${packaging_out}/${KESTRONA_APP_ID}.metainfo.xml
  COMMAND ${MSGFMT} --xml --template=${packaging_templates}/${KESTRONA_APP_ID}.metainfo.xml
    -d ${PROJECT_SOURCE_DIR}/po --output-file=${packaging_out}/${KESTRONA_APP_ID}.metainfo.xml
  DEPENDS ${packaging_templates}/${KESTRONA_APP_ID}.metainfo.xml ${KESTRONA_PO_FILES} ${PROJECT_SOURCE_DIR}/po/LINGUAS
  VERBATIM)
add_custom_target(kestrona_launcher_entry ALL
  DEPENDS ${packaging_out}/${KESTRONA_APP_ID}.desktop ${packaging_out}/${KESTRONA_APP_ID}.metainfo.xml)

install(FILES ${packaging_out}/${KESTRONA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_out}/${KESTRONA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The product icon: the PNG sizes rendered from the artwork at build time, and the artwork itself.
set(KESTRONA_ICON_SIZES 16 32 48 128 256 512)
foreach(size IN LISTS KESTRONA_ICON_SIZES)
  install(FILES ${CMAKE_BINARY_DIR}/resources/icons/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${KESTRONA_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/kestrona.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${KESTRONA_APP_ID}.svg)

# The AppArmor profile that lets the web sandbox create user namespaces where AppArmor keeps them
# from programs without a profile. It is shipped beside the program, not under /etc/apparmor.d: the
# package's postinst puts it there only where the system's parser knows its rule.
install(FILES ${packaging_dir}/apparmor/kestrona
  DESTINATION ${CMAKE_INSTALL_DATADIR}/${KESTRONA_PACKAGE_NAME}/apparmor)

# The Debian package.
set(CPACK_PACKAGE_NAME ${KESTRONA_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Kestrona")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${KESTRONA_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION
  "Opens the Kestrona web application in a window of its own, keeps the user signed in across restarts and handles kestrona links.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kestrona")
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The shared libraries' packages come from dpkg-shlibdeps; the desktop programs the shell runs
# to register its scheme handler and to open addresses are named here, since no library pulls
# them in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, desktop-file-utils")
# Spell checking in the page's text fields uses the system's hunspell dictionaries; without one
# it stays off, so a dictionary is recommended rather than required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-en-us | hunspell-dictionary")
# The web engine runs its pages in bubblewrap, with xdg-dbus-proxy filtering their bus; the engine's
# package depends on both already, and the shell refuses to start without them.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", bubblewrap, xdg-dbus-proxy")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${packaging_dir}/apparmor/postinst ${packaging_dir}/apparmor/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
