# Everything Pennora installs. Each rule names one of two components:
#   runtime      the tester, pennora-shot, the shared libraries (versioned
#                sonames), the gradient module, the desktop entry, icons,
#                AppStream data, manuals
#   development  the headers, the unversioned library links, the entry library,
#                find_package(Pennora), pennora.pc, the host programmer's
#                reference and the example host
# `cmake --install` without a component lays down both, which is what a host
# project built against a private prefix needs. The Debian packages
# (./scripts/package.sh, packaging/debian) split the same installation further,
# one package per shared library.
include(CMakePackageConfigHelpers)

set(PENNORA_APP_ID org.pennora.pennora)
set(PENNORA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# ---------------------------------------------------------------- run paths
# Installed objects find each other relative to themselves, never through an
# absolute folder, so an installation works wherever its tree is unpacked: a
# program looks in the library folder beside its own folder, the banner library
# beside itself, and the gradient module one folder up from the module folder.
# The platform needs no library of ours. The platform finds the module folder
# next to its own file, so nothing here tells it where that is.
file(RELATIVE_PATH pennora_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
set_target_properties(pennora pennora-shot PROPERTIES INSTALL_RPATH "$ORIGIN/${pennora_bin_to_lib}")
set_target_properties(pennora_banner PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(pennora_platform PROPERTIES INSTALL_RPATH "")
set_target_properties(msimg32 pennora_access PROPERTIES INSTALL_RPATH "$ORIGIN/..")

# ---------------------------------------------------------------- programs and libraries
set_target_properties(pennora_platform PROPERTIES EXPORT_NAME platform)
set_target_properties(pennora_main PROPERTIES EXPORT_NAME main)
set_target_properties(pennora_banner PROPERTIES EXPORT_NAME banner
  PUBLIC_HEADER ${PROJECT_SOURCE_DIR}/banner/PennoraWnd.h)

install(TARGETS pennora pennora-shot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(TARGETS pennora_platform pennora_banner pennora_main EXPORT PennoraTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pennora COMPONENT development)
install(TARGETS msimg32 pennora_access pennora_shaping LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/${PENNORA_MODULE_DIR_NAME}
  COMPONENT runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/include/platform
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pennora COMPONENT development)

# ---------------------------------------------------------------- find_package and pkg-config
#   find_package(Pennora) gives Pennora::platform, Pennora::banner, Pennora::main;
#   pkg-config pennora gives the same headers, libraries and language level.
set(PENNORA_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Pennora)
install(EXPORT PennoraTargets NAMESPACE Pennora:: FILE PennoraTargets.cmake DESTINATION ${PENNORA_PACKAGE_DIR}
  COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PennoraConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/PennoraConfig.cmake INSTALL_DESTINATION ${PENNORA_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/PennoraConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/PennoraConfig.cmake ${CMAKE_BINARY_DIR}/package/PennoraConfigVersion.cmake
  DESTINATION ${PENNORA_PACKAGE_DIR} COMPONENT development)
configure_file(${PENNORA_PACKAGING_DIR}/pennora.pc.in ${CMAKE_BINARY_DIR}/package/pennora.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/pennora.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)

# ---------------------------------------------------------------- desktop, manuals, reference
install(FILES ${PENNORA_PACKAGING_DIR}/${PENNORA_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT runtime)
configure_file(${PENNORA_PACKAGING_DIR}/${PENNORA_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/package/${PENNORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/${PENNORA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT runtime)
# The icons are made from the application icon's artwork by res/artwork/make_artwork.py.
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/res/artwork/hicolor/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${PENNORA_APP_ID}.png COMPONENT runtime)
endforeach()

# Manual pages go in compressed, as the system's own do; -n keeps the file's name
# and time out, so the same source gives the same bytes.
find_program(PENNORA_GZIP gzip REQUIRED)
set(pennora_compressed)
function(pennora_compress source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${PENNORA_GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  set(pennora_compressed ${pennora_compressed} ${output} PARENT_SCOPE)
endfunction()
pennora_compress(${PROJECT_SOURCE_DIR}/docs/man/pennora.1 ${CMAKE_BINARY_DIR}/package/pennora.1.gz)
pennora_compress(${PROJECT_SOURCE_DIR}/docs/man/pennora-shot.1 ${CMAKE_BINARY_DIR}/package/pennora-shot.1.gz)
add_custom_target(pennora_compressed ALL DEPENDS ${pennora_compressed})
install(FILES ${CMAKE_BINARY_DIR}/package/pennora.1.gz ${CMAKE_BINARY_DIR}/package/pennora-shot.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
# The host programmer's reference and the example host, built by CMake and by
# pkg-config, beside the development files.
install(FILES ${PROJECT_SOURCE_DIR}/docs/banner.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  COMPONENT development)
