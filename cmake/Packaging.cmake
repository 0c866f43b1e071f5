# Debian 12 packages of the programs built here (./run package): install rules
# by component, and CPack's DEB generator, one package per component:
#   panel -> pelarin-panel  PelarinDryer, BootLoader, CopyPelarinFiles, the kiosk
#                           service and its session, udev rules, user, folders
#   web   -> pelarin-web    pelarin-web and its service (when the target exists)
#   sim   -> pelarin-sim    dryer-sim and the demo set, drive and help file makers
# The packages are made from this build (no second build): cpack installs each
# component into a staging folder, strips the programs and lets dpkg-shlibdeps
# work out the library dependencies. Everything else a package needs
# (maintainer scripts, units, copyright, changelog, manual pages) is under
# packaging/. Included from the top-level CMakeLists.txt after every target.

set(PELARIN_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)

# The kiosk session's supervisor is plain C++ and has tests of its own.
add_subdirectory(${PELARIN_PACKAGING}/session ${CMAKE_BINARY_DIR}/packaging/session)

# The packages need the Qt programs.
if(NOT PELARIN_BUILD_UI OR NOT TARGET PelarinDryer)
  return()
endif()

set(PELARIN_DEB_REVISION "1" CACHE STRING "Debian revision of the packages' version")
set(PELARIN_DEB_MAINTAINER "Pelarin panel developers <panel@pelarin.invalid>"
    CACHE STRING "Maintainer field of the packages")
set(PELARIN_DEB_VERSION "${PROJECT_VERSION}-${PELARIN_DEB_REVISION}")

set(pkg_out ${CMAKE_BINARY_DIR}/packaging)
set(pkg_components panel sim)
if(TARGET pelarin-web)
  list(APPEND pkg_components web)
endif()
set(pkg_name_panel pelarin-panel)
set(pkg_name_web pelarin-web)
set(pkg_name_sim pelarin-sim)

# Debian wants manual pages and changelogs compressed with gzip -9n (no name,
# no time stamp, so the packages build the same every time).
find_program(PELARIN_GZIP gzip REQUIRED)
set(pkg_generated)
function(pelarin_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND ${PELARIN_GZIP} -9nc ${source} > ${target}
    DEPENDS ${source} VERBATIM)
  set(pkg_generated ${pkg_generated} ${target} PARENT_SCOPE)
endfunction()

set(man_panel PelarinDryer BootLoader CopyPelarinFiles)
set(man_sim dryer-sim dryer-fleet-sim make-demo-set make-demo-usb make-help-files)
set(man_web pelarin-web)
foreach(component ${pkg_components})
  foreach(page ${man_${component}})
    pelarin_gzip(${PELARIN_PACKAGING}/man/${page}.1 ${pkg_out}/man/${page}.1.gz)
    install(FILES ${pkg_out}/man/${page}.1.gz DESTINATION share/man/man1 COMPONENT ${component})
  endforeach()
  set(PELARIN_DEB_COMPONENT ${pkg_name_${component}})
  configure_file(${PELARIN_PACKAGING}/changelog.in ${pkg_out}/${component}/changelog.Debian @ONLY)
  pelarin_gzip(${pkg_out}/${component}/changelog.Debian ${pkg_out}/${component}/changelog.Debian.gz)
  install(FILES ${pkg_out}/${component}/changelog.Debian.gz ${PELARIN_PACKAGING}/copyright
          DESTINATION share/doc/${pkg_name_${component}} COMPONENT ${component})
endforeach()
pelarin_gzip(${PROJECT_SOURCE_DIR}/docs/install.md ${pkg_out}/install.md.gz)
add_custom_target(pelarin_package_files ALL DEPENDS ${pkg_generated})

# pelarin-panel
install(TARGETS PelarinDryer BootLoader CopyPelarinFiles RUNTIME DESTINATION bin COMPONENT panel)
install(TARGETS pelarin-session RUNTIME DESTINATION libexec/pelarin COMPONENT panel)
install(PROGRAMS ${PELARIN_PACKAGING}/panel/pelarin-start ${PELARIN_PACKAGING}/panel/pelarin-usb
        DESTINATION libexec/pelarin COMPONENT panel)
install(FILES ${PROJECT_SOURCE_DIR}/resources/pictures/app_icon.svg DESTINATION share/pelarin
        RENAME pelarin.svg COMPONENT panel)
install(FILES ${pkg_out}/install.md.gz DESTINATION share/doc/pelarin-panel COMPONENT panel)
install(FILES ${PELARIN_PACKAGING}/panel/pelarin.sysusers DESTINATION lib/sysusers.d RENAME pelarin.conf
        COMPONENT panel)
install(FILES ${PELARIN_PACKAGING}/panel/pelarin.tmpfiles DESTINATION lib/tmpfiles.d RENAME pelarin.conf
        COMPONENT panel)
# Debian 12 keeps units and udev rules under /lib.
install(FILES ${PELARIN_PACKAGING}/panel/pelarin-panel.service ${PELARIN_PACKAGING}/panel/pelarin-usb@.service
        DESTINATION /lib/systemd/system COMPONENT panel)
install(FILES ${PELARIN_PACKAGING}/panel/60-pelarin-dryer.rules ${PELARIN_PACKAGING}/panel/80-pelarin-usb.rules
        DESTINATION /lib/udev/rules.d COMPONENT panel)
install(FILES ${PELARIN_PACKAGING}/panel/pelarin.default DESTINATION /etc/default RENAME pelarin COMPONENT panel)
install(DIRECTORY DESTINATION /etc/pelarin COMPONENT panel)

# pelarin-sim
install(TARGETS dryer-sim make-demo-set make-demo-usb make-help-files RUNTIME DESTINATION bin COMPONENT sim)

# pelarin-web: its program, and the pages' files from the folder its target
# names in the property PELARIN_WEB_ASSETS (Chart.js comes from libjs-chart.js).
if(TARGET pelarin-web)
  install(TARGETS pelarin-web RUNTIME DESTINATION bin COMPONENT web)
  get_target_property(web_assets pelarin-web PELARIN_WEB_ASSETS)
  if(web_assets)
    install(DIRECTORY ${web_assets}/ DESTINATION share/pelarin/web COMPONENT web)
  endif()
  install(FILES ${PELARIN_PACKAGING}/web/pelarin-web.sysusers DESTINATION lib/sysusers.d RENAME pelarin-web.conf
          COMPONENT web)
  install(FILES ${PELARIN_PACKAGING}/web/pelarin-web.tmpfiles DESTINATION lib/tmpfiles.d RENAME pelarin-web.conf
          COMPONENT web)
  install(FILES ${PELARIN_PACKAGING}/web/pelarin-web.service DESTINATION /lib/systemd/system COMPONENT web)
  install(FILES ${PELARIN_PACKAGING}/web/pelarin-web.default DESTINATION /etc/default RENAME pelarin-web
          COMPONENT web)
  install(DIRECTORY DESTINATION /etc/pelarin COMPONENT web)
endif()

# CPack: one .deb per component. The absolute destinations (/etc, /lib) need
# DESTDIR staging, never the build machine's own root.
# ./run package builds first; cpack itself only installs what is built.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelarin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${pkg_components})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PELARIN_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE pelarin)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELARIN_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_PANEL_PACKAGE_NAME pelarin-panel)
# What the binaries do not name: the kiosk compositor (which needs Xwayland
# present even though no X program runs), its seat, Qt's Wayland platform,
# the panel's font, and the tools the maintainer scripts and units run.
set(CPACK_DEBIAN_PANEL_PACKAGE_DEPENDS
    "cage, xwayland, seatd, qt6-wayland, fonts-dejavu-core, systemd, udev, init-system-helpers (>= 1.54~)")
set(CPACK_DEBIAN_PANEL_DESCRIPTION "Pelarin grain dryer operator panel, kiosk service included
The touch-screen operator panel of the Pelarin continuous-flow and batch
grain dryers (PelarinDryer), the firmware loader of the dryer's controller
boards (BootLoader) and the program set installer (CopyPelarinFiles).
.
The service pelarin-panel starts the panel full screen on the panel PC's
display at boot, without a desktop, and keeps it there. The dryer's USB
serial adapter is named /dev/pelarin-dryer and USB flash drives are mounted
at /media/usb0. Settings: /etc/default/pelarin.")
set(CPACK_DEBIAN_PANEL_PACKAGE_CONTROL_EXTRA
    "${PELARIN_PACKAGING}/panel/control/postinst;${PELARIN_PACKAGING}/panel/control/prerm;${PELARIN_PACKAGING}/panel/control/postrm;${PELARIN_PACKAGING}/panel/control/conffiles")

set(CPACK_DEBIAN_SIM_PACKAGE_NAME pelarin-sim)
set(CPACK_DEBIAN_SIM_DESCRIPTION "Pelarin grain dryer simulator and demo program sets
A stand-in for the Pelarin dryer's controller network (dryer-sim) that
answers the operator panel and the firmware loader over a pseudo-terminal or
a serial port and models a running dryer, with makers of demo program sets,
demo USB drives and warning help files, for training rooms and dealers'
benches.")

set(CPACK_DEBIAN_WEB_PACKAGE_NAME pelarin-web)
set(CPACK_DEBIAN_WEB_PACKAGE_SECTION web)
set(CPACK_DEBIAN_WEB_PACKAGE_DEPENDS "libjs-chart.js, systemd, init-system-helpers (>= 1.54~)")
set(CPACK_DEBIAN_WEB_DESCRIPTION "Pelarin grain dryer web pages for phones
Shows every Pelarin dryer that reports to the MQTT broker on web pages for
phones and desktops, behind a login: state, warnings, shutdowns and graphs.
Runs as the service pelarin-web; options in /etc/default/pelarin-web.")
set(CPACK_DEBIAN_WEB_PACKAGE_CONTROL_EXTRA
    "${PELARIN_PACKAGING}/web/control/postinst;${PELARIN_PACKAGING}/web/control/prerm;${PELARIN_PACKAGING}/web/control/postrm;${PELARIN_PACKAGING}/web/control/conffiles")

include(CPack)
