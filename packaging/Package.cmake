# The Debian package of everything installed: cpack -G DEB in the build folder. Its run-time
# library dependencies are worked out by dpkg-shlibdeps from the installed binaries, the Python
# module's interpreter and numpy are added; what no binary links (the viewer's launcher, the
# fonts the dialogs are measured in, scikit-learn) is recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUORVANE_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer and trainer of radial basis function networks")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Quorvane loads a text file of patterns, initialises a network of Gaussian\n"
    "units, trains it with one of five algorithms while a window shows live\n"
    "figures and error curves, and verifies it on the training data, a testing\n"
    "file or generated grids. quorvane-batch runs the same commands from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUORVANE_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-liberation")
if(QUORVANE_PYTHON_DEPENDS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS ${QUORVANE_PYTHON_DEPENDS})
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", python3-sklearn")
  # The Python package's compiled files are made on install and removed on removal.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/postinst
                                         ${CMAKE_CURRENT_LIST_DIR}/prerm)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()
include(CPack)
