# Installation: the three versioned libraries, their headers under one include folder
# (<prefix>/include/FlowTracker/{FlowTracker,model,platform}/...) and a CMake package, so that an
# agent builds against an installed copy with find_package(FlowTracker CONFIG).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(FT_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/FlowTracker)
set(FT_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/FlowTracker)

# The same target names in the build tree as in the package.
add_library(FlowTracker::platform ALIAS platform)
add_library(FlowTracker::model ALIAS model)
add_library(FlowTracker::FlowTracker ALIAS FlowTracker)

# Installed libraries find each other next to themselves, wherever the prefix is moved.
set_target_properties(platform model FlowTracker PROPERTIES INSTALL_RPATH "$ORIGIN")

# The header file sets give each target its include folder: the source root in the build tree,
# include/FlowTracker once installed.
install(TARGETS platform model FlowTracker
        EXPORT FlowTrackerTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        FILE_SET HEADERS DESTINATION ${FT_INSTALL_INCLUDEDIR})
install(EXPORT FlowTrackerTargets
        NAMESPACE FlowTracker::
        DESTINATION ${FT_INSTALL_CMAKEDIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/FlowTrackerConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/FlowTrackerConfig.cmake
                              INSTALL_DESTINATION ${FT_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/FlowTrackerConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/FlowTrackerConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/FlowTrackerConfigVersion.cmake
        DESTINATION ${FT_INSTALL_CMAKEDIR})
