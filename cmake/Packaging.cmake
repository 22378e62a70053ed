# The Debian package: `cmake --build build --target package` writes
# build/plevo-calendar_<version>_amd64.deb.
#
# The package lays the programs out as a Linux system expects them (programs in
# bin/, the sample and the help in share/plevo-calendar/, the menu entry, icons,
# AppStream metadata, manual pages and the copyright under share/). Its install
# rules form the component "deb", left out of a plain `cmake --install`, which
# keeps making the portable folder with everything beside the program.

if(NOT PLEVO_GUI)
  return()
endif()

# Free software under the GNU General Public License, version 3 or later
# (LICENSE; the package's copyright file says so in Debian's machine-readable form).
set(PLEVO_LICENSE "GPL-3.0-or-later")
# The project has no address of its own, so the package names none: no
# homepage, no screenshot address. An AppStream id and a maintainer address
# are required all the same; both lie in names reserved so that nobody owns
# them. The id is the reversed name plevo_calendar.home.arpa: home.arpa is
# set aside for local networks and never delegated, and appstreamcli --strict
# knows its top-level domain (it refuses .invalid, .test and .example). The
# address is in .invalid, which never resolves: mail to it bounces at once
# instead of reaching a stranger.
set(PLEVO_APPSTREAM_ID "arpa.home.plevo_calendar")
set(CPACK_PACKAGE_CONTACT "Plevo Calendar developers <developers@plevo-calendar.invalid>")
# The date of this version, not of the build: the package is the same whenever it is made.
set(PLEVO_RELEASE_DATE "2026-12-18")
set(PLEVO_RELEASE_DATE_RFC2822 "Fri, 18 Dec 2026 00:00:00 +0000")
set(PLEVO_RELEASE_EPOCH 1797552000)
string(SUBSTRING "${PLEVO_RELEASE_DATE}" 0 4 PLEVO_RELEASE_YEAR)

set(package_dir ${CMAKE_BINARY_DIR}/packaging)
set(source_dir ${CMAKE_SOURCE_DIR}/packaging)
set(icon_dir ${CMAKE_BINARY_DIR}/src/app/icons)

# Menu entry: found by name on the PATH and by icon name in the hicolor theme.
set(PLEVO_DESKTOP_LAUNCH "Exec=plevo-calendar\nIcon=plevo-calendar")
configure_file(${CMAKE_SOURCE_DIR}/src/app/plevo-calendar.desktop.in ${package_dir}/plevo-calendar.desktop @ONLY)
configure_file(${source_dir}/metainfo.xml.in ${package_dir}/${PLEVO_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${source_dir}/copyright.in ${package_dir}/copyright @ONLY)
configure_file(${source_dir}/changelog.in ${package_dir}/changelog @ONLY)

# Debian keeps manual pages and changelogs compressed, without a time stamp.
find_program(GZIP gzip REQUIRED)
set(compressed)
foreach(source IN ITEMS ${source_dir}/man/plevo-calendar.1 ${source_dir}/man/plevo-query.1
                        ${source_dir}/man/plevo-calendar.5 ${package_dir}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${package_dir}/${name}.gz
    COMMAND ${GZIP} -9 -n -c ${source} > ${package_dir}/${name}.gz
    DEPENDS ${source}
    COMMENT "Compressing ${name}")
  list(APPEND compressed ${package_dir}/${name}.gz)
endforeach()
add_custom_target(plevo_package_files ALL DEPENDS ${compressed})

set(deb COMPONENT deb EXCLUDE_FROM_ALL)
# Folders of a package are 0755 whatever the umask of the one who builds it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS PlevoCalendar plevo-query RUNTIME DESTINATION bin ${deb})
# plevo-query's companion for the calendar files of other programs, which it
# looks for in ../libexec/plevo-calendar/.
install(TARGETS plevo-exchange RUNTIME DESTINATION libexec/plevo-calendar ${deb})
# The command is named as Debian names commands; the window keeps its title.
# Stripped here, as Debian strips: no symbols and no compiler notes.
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(RENAME \"\${bin}/PlevoCalendar\" \"\${bin}/plevo-calendar\")
  foreach(program plevo-calendar plevo-query ../libexec/plevo-calendar/plevo-exchange)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\${bin}/\${program}\" RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR \"Could not strip \${bin}/\${program}\")
    endif()
  endforeach()
" ${deb})
# The sample and the help: what a user's data folder is filled from.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/sample/ DESTINATION share/plevo-calendar ${deb})
install(FILES ${package_dir}/plevo-calendar.desktop DESTINATION share/applications ${deb})
install(FILES ${package_dir}/${PLEVO_APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo ${deb})
foreach(size 16 32 48 64 128 256)
  install(FILES ${icon_dir}/${size}x${size}/plevo-calendar.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps ${deb})
endforeach()
install(FILES ${package_dir}/plevo-calendar.1.gz ${package_dir}/plevo-query.1.gz DESTINATION share/man/man1 ${deb})
install(FILES ${package_dir}/plevo-calendar.5.gz DESTINATION share/man/man5 ${deb})
install(FILES ${package_dir}/copyright ${package_dir}/changelog.gz DESTINATION share/doc/plevo-calendar ${deb})

set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};deb;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_NAME plevo-calendar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Plevo Calendar developers")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binaries (dpkg-shlibdeps). Loaded at run time
# and linked by nothing: Qt's X11 platform plugin, which libqt6gui6 brings
# (already a Depends, as the window links Qt's GUI library), and the DejaVu
# faces the layout is drawn with. The Wayland plugin is recommended: without
# it a Wayland session runs the window through XWayland. The Russian texts of
# Qt's own dialogs are recommended too.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop calendar of memorable dates with a Russian interface")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Plevo Calendar tells what falls on any day: holidays, anniversaries,
birthdays and church holidays, how many years ago each event was, and
whose name day it is. It also lists the events of a given year and finds
events by a word. The events are plain-text files written by the user,
in the built-in editor or any other.
.
The terminal companion plevo-query answers the same questions in a shell.
.
Every user keeps their own data in ~/.local/share/plevo-calendar; the
Russian holidays and historical dates that come with the package are read
where they lie, so an upgrade brings new and corrected dates to every user.")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Every date in the package is SOURCE_DATE_EPOCH, worked out when CPack runs
# (the last commit's date when it is unset), so two builds of one tree give the same bytes.
configure_file(${CMAKE_SOURCE_DIR}/cmake/PackageEpoch.cmake.in ${CMAKE_BINARY_DIR}/PackageEpoch.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/PackageEpoch.cmake)
include(CPack)

