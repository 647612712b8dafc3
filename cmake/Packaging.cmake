# What `cmake --install` lays down for another project: the platform, the banner,
# the framework's entry point and their public headers (each installed by its own
# folder, the gradient module into the platform's module folder), and here the
# package file, so that
#   find_package(Pennora) gives Pennora::platform, Pennora::banner, Pennora::main.
include(CMakePackageConfigHelpers)

set_target_properties(pennora_platform PROPERTIES EXPORT_NAME platform)
set_target_properties(pennora_main PROPERTIES EXPORT_NAME main)
set_target_properties(pennora_banner PROPERTIES EXPORT_NAME banner)

set(PENNORA_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Pennora)
install(EXPORT PennoraTargets NAMESPACE Pennora:: FILE PennoraTargets.cmake DESTINATION ${PENNORA_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PennoraConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/PennoraConfig.cmake INSTALL_DESTINATION ${PENNORA_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/PennoraConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/PennoraConfig.cmake ${CMAKE_BINARY_DIR}/package/PennoraConfigVersion.cmake
  DESTINATION ${PENNORA_PACKAGE_DIR})
